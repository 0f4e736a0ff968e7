#include "kit/system/desktop_currency.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace quillmar {

std::optional<std::string> desktopCurrencyCode() {
  const locale_t monetary = ::newlocale(LC_MONETARY_MASK, "", locale_t(0));
  if (monetary == locale_t(0)) return std::nullopt;
  // INT_CURR_SYMBOL is the code and the character that separates it from an amount: "USD ".
  const char* symbol = ::nl_langinfo_l(INT_CURR_SYMBOL, monetary);
  std::optional<std::string> code;
  if (symbol && std::strlen(symbol) >= 3) {
    std::string letters(symbol, 3);
    bool upper = true;
    for (const char c : letters) upper = upper && c >= 'A' && c <= 'Z';
    if (upper) code = std::move(letters);
  }
  ::freelocale(monetary);
  return code;
}

}  // namespace quillmar
