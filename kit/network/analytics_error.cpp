#include "kit/network/analytics_error.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "kit/network/network_limits.h"

namespace quillmar {
namespace {

// The first `limit` grapheme clusters of `bytes` read as UTF-8, each invalid sequence becoming
// U+FFFD.
std::string firstCharacters(std::string_view bytes, int32_t limit) {
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8({bytes.data(), int32_t(bytes.size())});
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  int32_t end = text.length();
  if (U_SUCCESS(status)) {
    characters->setText(text);
    const int32_t boundary = characters->next(limit);
    if (boundary != icu::BreakIterator::DONE) end = boundary;
  }
  std::string result;
  text.tempSubStringBetween(0, end).toUTF8String(result);
  return result;
}

}  // namespace

AnalyticsError AnalyticsError::notSignedIn(std::string service) {
  return {Case::notSignedIn, "Sign in to " + service + " in Settings → Sources & keys.", service};
}

AnalyticsError AnalyticsError::badResponse(std::string service) {
  return {Case::badResponse, service + " sent a response the app couldn't read.", service};
}

AnalyticsError AnalyticsError::http(int status, std::string_view body) {
  const std::string_view kept = body.substr(0, kKeptErrorBodySize);
  return {Case::http,
          "Request failed (" + std::to_string(status) + "): " + firstCharacters(kept, 200),
          std::string(kept), status};
}

AnalyticsError AnalyticsError::missing(std::string message) {
  std::string description = message;
  return {Case::missing, std::move(description), std::move(message)};
}

AnalyticsError AnalyticsError::notAllowed(std::string message) {
  std::string description = message;
  return {Case::notAllowed, std::move(description), std::move(message)};
}

}  // namespace quillmar
