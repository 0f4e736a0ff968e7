#pragma once

// How much the outside services may send and how far a request may be led, in one place. A
// service, a proxy or a changed service address can answer with anything; these bounds keep a
// hostile or broken answer from filling the memory, looping for ever or carrying a credential
// elsewhere. Each one sits far above what the real services send.

#include <cstddef>
#include <string>

namespace quillmar {

// A JSON answer: a report of 400 days of five metrics, a page of 200 properties or the lookup
// of every tracked app is well under 1 MiB.
inline constexpr std::size_t kMaxJsonAnswerSize = std::size_t{8} << 20;

// A downloaded sales report as it arrives (gzip). A day's summary of a catalogue of hundreds of
// apps sold in every storefront compresses to a few MiB.
inline constexpr std::size_t kMaxReportDownloadSize = std::size_t{32} << 20;

// A sales report once inflated: the same large catalogue's day is some tens of MiB of text. A
// compressed body that would grow beyond this is refused while it is being inflated.
inline constexpr std::size_t kMaxInflatedReportSize = std::size_t{256} << 20;

// The start of an error answer's body kept in an AnalyticsError; the error's text shows only
// its first 200 characters, and nothing reads further than this.
inline constexpr std::size_t kKeptErrorBodySize = std::size_t{16} << 10;

// The header fields of one answer, all together. Services send a few hundred bytes; a proxy
// adds little more.
inline constexpr std::size_t kMaxAnswerHeaderSize = std::size_t{64} << 10;

// Redirects a request without credentials may follow, to https addresses only. The services
// answer directly; a proxy or a moved address may add one or two.
inline constexpr long kMaxRedirects = 3;

// Pages of the GA4 property listing (200 properties each): 10,000 properties is more than any
// one account holds, while a server that keeps sending new page tokens must not keep the
// listing going for ever.
inline constexpr int kMaxPropertyPages = 50;

// A limit as people read it: "8 MB", or "512 bytes" below a megabyte.
inline std::string describedSize(std::size_t bytes) {
  return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MB"
                                         : std::to_string(bytes) + " bytes";
}

}  // namespace quillmar
