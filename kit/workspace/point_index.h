#pragma once

// A binary image of the PointTable made from one data.json, kept in the user's cache folder
// so that a later start can skip reading the JSON, and a merge can keep the points it keeps
// without reading them again. data.json stays the one source of truth: the image names the
// length and the XXH3-128 hash of the data.json bytes it was made from, and the stamp the file
// had then (device, inode, size, modification and change times). A start takes an image whose
// stamp is the file's without hashing the file, unless the file had been modified within two
// seconds of the stamp being taken (a write within the file system's time resolution could
// then leave the stamp as it was; any later write gives a settled file a newer modification
// time); otherwise it hashes data.json and takes the image only for exactly those bytes. A checksum
// over the whole image catches a damaged file. Anything else (no image, another data.json, a short
// or damaged file, another format version) means "read the JSON", after which the caller writes a
// new image. Deleting the cache folder at any time costs one JSON read.
//
// The image holds the table's day sums too (DaySums, what DailyTotals is made of), made from
// the rows when it is written, so that the first question after a start that needs the sums
// adds nothing up.
//
// The image is trusted as the data.json it names only because no one but the user can write
// it, and the user can as well edit data.json: the cache folder and the image are opened
// without following a symbolic link, and must belong to the user and be writable by no one
// else, or no image is read or written there. The rows and texts are checked when an image is
// written, and its day sums made from them then; a read checks what keeps it inside its own
// bytes and its table (sizes, offsets, the numbers of texts, metrics and days, the order of the
// day sums), not again that the table is one a JSON read would make or the sums its rows' sums.
//
// The image (native byte order; the version changes with the layout):
//   header   magic "QMPOINTS", u32 version, u32 row size, 16-byte XXH3-128 checksum of
//            everything after it, u64 data length, 16-byte data hash, u64 rows, u64 texts,
//            u64 text bytes, data.json's stamp (u64 device, u64 inode, i64 modification and
//            i64 change time in nanoseconds) and i64 the time it was taken, u64 day-sum
//            groups, u64 day sums
//   rows     the table's rows as they lie in memory, 24 bytes each
//   spans    u32 begin and u32 end per row: where the point's object lies in data.json
//   ends     u32 per text: where it ends in the text bytes
//   texts    the texts one after another
//   padding  zero bytes up to a multiple of 8 from the image's start, where a sum may lie
//   groups   per day-sum group u32 kind and metric, u32 subject, u32 label, u32 days
//   sums     f64 per day sum, group after group
//   days     i32 per day sum: its day as a row holds it
//
// A read takes the image whole into memory of its own (in large pages where the system gives
// them: memory handed out a small page at a time costs a start more than reading the image),
// and the table's rows and the day sums' days and values stay there, where the layout puts them
// where such values may lie; the table and the sums hold that memory for as long as they live.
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

#include "kit/workspace/day_sums.h"
#include "kit/workspace/file_stamp.h"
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
  // The digest of the regular file at `path`, or open as `fd`, read in small pieces (so
  // nothing the size of the file is allocated); nothing when there is no such file or it cannot
  // be read.
  static std::optional<DataDigest> ofFile(const std::filesystem::path& path);
  static std::optional<DataDigest> ofFile(int fd);
  bool operator==(const DataDigest&) const = default;
};

// What an image records of the data.json it was made from: the digest of the bytes, the stamp
// of the file they were read from (taken on the open file before they were read) and when the
// stamp was taken, in nanoseconds since the epoch. An image of a stamp that does not exist is
// never taken without hashing.
struct DataSeal {
  DataDigest digest;
  FileStamp stamp;
  std::int64_t stampedAt = 0;
};

// The data.json a start asks an image for: open for reading as `fd` (read with `pread`, so its
// offset does not matter), with its stamp and the time it was taken, as in DataSeal.
struct OpenDataFile {
  int fd = -1;
  FileStamp stamp;
  std::int64_t stampedAt = 0;
};

// The points of one data.json as an image holds them: the table, each row's span and the
// table's day sums.
struct IndexedPoints {
  PointTable table;
  std::vector<PointSpan> spans;
  DaySums sums;
};

class PointIndex {
 public:
  static constexpr std::uint32_t version = 5;
  // How long before its stamp is taken a file must have been left unmodified for the stamp to
  // vouch for its content: more than any file system's time resolution.
  static constexpr std::int64_t settledNanoseconds = 2'000'000'000;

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
  // The table and day sums (no spans) the image holds when it was made from the bytes `data`
  // holds now, as its stamp shows or, when the stamp cannot vouch for them, their hash; nothing
  // when there is no such image or it cannot be read. An image that took hashing to match, of a
  // file that has since been left alone long enough, is sealed again with the file's stamp now, so
  // the next start need not hash.
  std::optional<IndexedPoints> readTable(const OpenDataFile& data) const;
  // Replaces the image with one of `table`, its rows' `spans` and its day sums, made from the
  // data.json of `data`. The sums are `sums` when the caller has made them (DaySums::of(table)),
  // else they are made here. Creates the cache folder (0700) when needed; a failure leaves the old
  // image or none. A data.json of 4 GB or more, whose spans 32 bits cannot hold, and a table no
  // read of JSON makes get no image.
  void write(const PointTable& table, std::span<const PointSpan> spans, const DataSeal& data,
             const DaySums* sums = nullptr) const;

  // The image's bytes, and the points back from them. `encode` throws DecodeError for a table
  // no read of JSON makes (PointTable::assemble's checks, and texts that are UTF-8). `decode`
  // throws DecodeError for an image that is not one of the data.json of `data`, or not whole
  // (its sizes, the numbers its rows and day sums hold and, when `spans` are wanted, each span,
  // which must lie inside the data and after the one before). As with `write`, `sums` are the
  // table's day sums or, when null, made from it.
  static std::string encode(const PointTable& table, std::span<const PointSpan> spans,
                            const DataSeal& data, const DaySums* sums = nullptr);
  static IndexedPoints decode(std::string_view image, const DataDigest& data, bool spans = true);
  // Sets the checksum of an image for the bytes after it, for tests and fuzzers that change an
  // image by hand. Leaves an image shorter than its header as it is.
  static void reseal(std::string& image);

 private:
  std::filesystem::path file_;
};

}  // namespace quillmar
