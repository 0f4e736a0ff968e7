#include "kit/workspace/make_id.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace quillmar {
namespace {

// A user-perceived character counts as a letter or number by its first code point, so an
// accented letter written with a combining mark stays whole.
bool isLetterOrNumber(UChar32 first) {
  return u_hasBinaryProperty(first, UCHAR_ALPHABETIC) ||
         u_getIntPropertyValue(first, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::string slug(std::string_view text) {
  icu::UnicodeString lower = icu::UnicodeString::fromUTF8({text.data(), int32_t(text.size())});
  lower.toLower(icu::Locale::getRoot());

  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return {};
  characters->setText(lower);

  std::string result;
  bool pendingHyphen = false;
  for (int32_t start = characters->first(), end = characters->next();
       end != icu::BreakIterator::DONE; start = end, end = characters->next()) {
    if (!isLetterOrNumber(lower.char32At(start))) {
      pendingHyphen = !result.empty();
      continue;
    }
    if (pendingHyphen) result.push_back('-');
    pendingHyphen = false;
    lower.tempSubStringBetween(start, end).toUTF8String(result);
  }
  return result;
}

}  // namespace

std::string makeID(std::string_view text, const std::set<std::string>& taken) {
  std::string base = slug(text);
  if (base.empty()) base = "item";
  if (!taken.contains(base)) return base;
  for (int suffix = 2;; ++suffix) {
    std::string candidate = base + "-" + std::to_string(suffix);
    if (!taken.contains(candidate)) return candidate;
  }
}

}  // namespace quillmar
