#pragma once

// Undoing gzip (RFC 1952) compression on a downloaded body. Data that does not start like a
// gzip file (more than 18 bytes beginning 1F 8B 08) comes back unchanged, so a server that sends
// the text uncompressed is read just the same.
//
// The header's optional fields (FEXTRA, FNAME, FCOMMENT, FHCRC) are skipped, the DEFLATE stream
// up to the 8-byte trailer is inflated with zlib, and the trailer's CRC-32 and length are not
// checked. Members written one after another, as `cat a.gz b.gz` makes them, are all inflated in
// turn; bytes after the last member that do not start another one are ignored.
//
// Throws DecompressionError when a header runs into the trailer, when the stream is corrupt or
// ends early, and when the output would grow past `limit` bytes (a small hostile body must not
// fill the memory). Pure; may run on any thread.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kit/network/network_limits.h"

namespace quillmar {

class DecompressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string gunzip(std::string_view data, std::size_t limit = kMaxInflatedReportSize);

}  // namespace quillmar
