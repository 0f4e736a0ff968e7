#include "kit/sources/app_store_reference.h"

#include <algorithm>
#include <optional>

#include "kit/network/analytics_error.h"
#include "kit/network/ascii_case.h"

namespace quillmar {
namespace {

// Apple IDs have ten digits today; twice that leaves room and keeps absurd input out.
constexpr std::size_t kMaxAppleIDLength = 20;

bool isDigits(std::string_view text) {
  return !text.empty() && text.size() <= kMaxAppleIDLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The digits of "id123" (any case of "id") or of "123".
std::optional<std::string> appleID(std::string_view text) {
  if (startsWithIgnoringAsciiCase(text, "id")) text.remove_prefix(2);
  if (!isDigits(text)) return std::nullopt;
  return std::string(text);
}

std::string_view trimmedSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The reference a store link holds, when `text` is one.
std::optional<AppStoreReference> fromLink(std::string_view text) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (startsWithIgnoringAsciiCase(text, scheme)) {
      text.remove_prefix(scheme.size());
      break;
    }
  }
  const std::size_t hostEnd = text.find_first_of("/?#");
  const std::string_view host = text.substr(0, hostEnd);
  if (!equalsIgnoringAsciiCase(host, "apps.apple.com") &&
      !equalsIgnoringAsciiCase(host, "itunes.apple.com")) {
    return std::nullopt;
  }
  std::string_view path =
      hostEnd == std::string_view::npos ? std::string_view{} : text.substr(hostEnd);
  path = path.substr(0, path.find_first_of("?#"));

  AppStoreReference reference;
  bool first = true;
  std::optional<std::string> id;
  while (!path.empty()) {
    path.remove_prefix(1);  // the "/"
    const std::string_view segment = path.substr(0, path.find('/'));
    path.remove_prefix(segment.size());
    if (first && segment.size() == 2 && isLetter(segment[0]) && isLetter(segment[1])) {
      reference.country = {char(segment[0] | 0x20), char(segment[1] | 0x20)};
    } else if (startsWithIgnoringAsciiCase(segment, "id")) {
      if (std::optional<std::string> found = appleID(segment)) id = std::move(found);
    }
    first = false;
  }
  if (!id) return std::nullopt;
  reference.id = std::move(*id);
  return reference;
}

}  // namespace

AppStoreReference AppStoreReference::parse(std::string_view text) {
  text = trimmedSpaces(text);
  if (std::optional<std::string> id = appleID(text)) return {.id = std::move(*id)};
  if (std::optional<AppStoreReference> link = fromLink(text)) return *link;
  throw AnalyticsError::missing(
      "Enter the app's App Store ID (its digits) or a link to its page on apps.apple.com.");
}

}  // namespace quillmar
