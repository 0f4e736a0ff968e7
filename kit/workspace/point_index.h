#pragma once

// A binary image of the PointTable made from one data.json, kept in the user's cache folder
// so that a later start can skip reading the JSON, and a merge can keep the points it keeps
// without reading them again. data.json stays the one source of truth: the image names the
// length and the XXH3-128 hash of the data.json bytes it was made from and is used only for
// exactly those bytes, and a checksum over the whole image catches a damaged file. Anything
// else (no image, another data.json, a short or damaged file, another format version) means
// "read the JSON", after which the caller writes a new image. Deleting the cache folder at any
// time costs one JSON read.
//
// The image (native byte order; the version changes with the layout):
//   header   magic "QMPOINTS", u32 version, u32 row size, 16-byte XXH3-128 checksum of
//            everything after it, u64 data length, 16-byte data hash, u64 rows, u64 texts,
//            u64 text bytes
//   rows     the table's rows as they lie in memory, 24 bytes each
//   spans    u32 begin and u32 end per row: where the point's object lies in data.json
//   ends     u32 per text: where it ends in the text bytes
//   texts    the texts one after another
//
// Writes replace the file atomically without waiting for the disk (a lost write is caught by
// the checksum). Reads and writes never throw: a failure to write is the cost of one more JSON
// read at the next start. Safe to use from several threads and processes at once.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/workspace/point_table.h"

namespace quillmar {

// The length and XXH3-128 hash of a data.json's bytes.
struct DataDigest {
  std::uint64_t length = 0;
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  static DataDigest of(std::string_view bytes);
  // The digest of `pieces` one after another.
  static DataDigest of(std::span<const std::string_view> pieces);
  // The digest of the regular file at `path`, read in small pieces (so nothing the size of the
  // file is allocated); nothing when there is no such file or it cannot be read.
  static std::optional<DataDigest> ofFile(const std::filesystem::path& path);
  bool operator==(const DataDigest&) const = default;
};

// The points of one data.json as an image holds them: the table, and each row's span.
struct IndexedPoints {
  PointTable table;
  std::vector<PointSpan> spans;
};

class PointIndex {
 public:
  static constexpr std::uint32_t version = 2;

  // The image of the workspace in `folder`: under $XDG_CACHE_HOME/quillmar when that is
  // absolute, else $HOME/.cache/quillmar, named after the folder's path. Nothing when neither
  // gives a full path.
  static std::optional<std::filesystem::path> defaultFile(
      const std::filesystem::path& folder, const std::map<std::string, std::string>& environment);
  static std::optional<std::filesystem::path> defaultFile(const std::filesystem::path& folder);

  explicit PointIndex(std::filesystem::path file) : file_(std::move(file)) {}
  const std::filesystem::path& file() const { return file_; }

  // The points the image holds when it was made from the data.json of `data`; nothing when
  // there is no such image or it cannot be read.
  std::optional<IndexedPoints> read(const DataDigest& data) const;
  // The same without the spans, which are checked in place but not copied.
  std::optional<PointTable> readTable(const DataDigest& data) const;
  // Replaces the image with one of `table` and its rows' `spans`, made from the data.json of
  // `data`. Creates the cache folder (0700) when needed; a failure leaves the old image or
  // none. A data.json of 4 GB or more, whose spans 32 bits cannot hold, gets no image.
  void write(const PointTable& table, std::span<const PointSpan> spans,
             const DataDigest& data) const;

  // The image's bytes, and the points back from them; `decode` throws DecodeError for an
  // image that is not one of the data.json of `data`, or not whole and sound (each span must
  // lie inside the data and after the one before).
  static std::string encode(const PointTable& table, std::span<const PointSpan> spans,
                            const DataDigest& data);
  static IndexedPoints decode(std::string_view image, const DataDigest& data, bool spans = true);
  // Sets the checksum of an image for the bytes after it, for tests and fuzzers that change an
  // image by hand. Leaves an image shorter than its header as it is.
  static void reseal(std::string& image);

 private:
  std::filesystem::path file_;
};

}  // namespace quillmar
