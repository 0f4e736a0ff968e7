#include "kit/workspace/point_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include <simdjson.h>
// The state of a streamed hash is declared in full only for static linking; its layout is
// fixed within the library version the kit is built with.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include "kit/workspace/atomic_file.h"
#include "kit/workspace/decode_error.h"
#include "kit/workspace/file_bytes.h"
#include "kit/workspace/file_error.h"
#include "kit/workspace/private_folder.h"

namespace quillmar {
namespace {

constexpr char magic[8] = {'Q', 'M', 'P', 'O', 'I', 'N', 'T', 'S'};

struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t rowSize;
  std::uint64_t checksum[2];  // low, high: XXH3-128 of all bytes after this field
  std::uint64_t dataLength;
  std::uint64_t dataHash[2];  // low, high
  std::uint64_t rows;
  std::uint64_t texts;
  std::uint64_t textBytes;
  std::uint64_t dataDevice;
  std::uint64_t dataInode;
  std::int64_t dataModified;
  std::int64_t dataChanged;
  std::int64_t stampedAt;
  std::uint64_t sumGroups;
  std::uint64_t sumDays;
};
static_assert(sizeof(Header) == 136);
static_assert(sizeof(DaySums::Group) == 16);
static_assert(sizeof(PointSpan) == 8);
// The rows follow the header; in an image read to a page's start they lie where a row may.
static_assert(sizeof(Header) % alignof(PointTable::Row) == 0);
static_assert(std::is_trivially_copyable_v<PointTable::Row>);
constexpr std::size_t checked = offsetof(Header, checksum) + sizeof(Header::checksum);

[[noreturn]] void fail(const char* problem) {
  throw DecodeError("", problem);
}

// A descriptor closed on scope exit.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Whether what `info` describes belongs to this process's user and no one else may write it:
// only then may it vouch for the user's data.json.
bool isPrivate(const struct stat& info) {
  return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The cache folder opened without following a link, when it is the user's own; -1 otherwise.
int openCacheFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && isPrivate(info)) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// Reads `size` bytes at `offset`; false when the file holds fewer there (it shrank) or fails.
bool readAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
  char* at = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t got = ::pread(fd, at, size, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= std::size_t(got);
    offset += std::uint64_t(got);
  }
  return true;
}

}  // namespace

DataDigest DataDigest::of(std::string_view bytes) {
  const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
  return {.length = bytes.size(), .low = hash.low64, .high = hash.high64};
}

DataDigest DataDigest::of(std::span<const std::string_view> pieces) {
  XXH3_state_t state;
  XXH3_128bits_reset(&state);
  std::uint64_t length = 0;
  for (const std::string_view piece : pieces) {
    XXH3_128bits_update(&state, piece.data(), piece.size());
    length += piece.size();
  }
  const XXH128_hash_t hash = XXH3_128bits_digest(&state);
  return {.length = length, .low = hash.low64, .high = hash.high64};
}

std::optional<DataDigest> DataDigest::ofFile(const std::filesystem::path& path) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return ofFile(file.get());
}

std::optional<DataDigest> DataDigest::ofFile(int fd) {
  XXH3_state_t state;
  XXH3_128bits_reset(&state);
  // A piece that stays in the processor's caches between the read and the hash.
  alignas(64) static thread_local char piece[128 * 1024];
  std::uint64_t length = 0;
  for (;;) {
    const ssize_t got = ::pread(fd, piece, sizeof piece, off_t(length));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    XXH3_128bits_update(&state, piece, std::size_t(got));
    length += std::uint64_t(got);
  }
  const XXH128_hash_t hash = XXH3_128bits_digest(&state);
  return DataDigest{.length = length, .low = hash.low64, .high = hash.high64};
}

std::optional<std::filesystem::path> PointIndex::defaultFile(
    const std::filesystem::path& folder, const std::map<std::string, std::string>& environment) {
  auto absolute = [&](const char* name) -> std::optional<std::filesystem::path> {
    const auto found = environment.find(name);
    if (found == environment.end() || !std::filesystem::path(found->second).is_absolute())
      return std::nullopt;
    return found->second;
  };
  std::filesystem::path cache;
  if (auto xdg = absolute("XDG_CACHE_HOME")) {
    cache = *xdg;
  } else if (auto home = absolute("HOME")) {
    cache = *home / ".cache";
  } else {
    return std::nullopt;
  }
  // One image per workspace folder, named after the folder's path.
  std::filesystem::path normal = folder.lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path()) normal = normal.parent_path();
  const std::string path = normal.string();
  char name[32];
  std::snprintf(name, sizeof name, "points-%016llx",
                static_cast<unsigned long long>(XXH3_64bits(path.data(), path.size())));
  return cache / "quillmar" / name;
}

std::optional<std::filesystem::path> PointIndex::defaultFile(const std::filesystem::path& folder) {
  std::map<std::string, std::string> environment;
  for (const char* name : {"XDG_CACHE_HOME", "HOME"}) {
    if (const char* value = std::getenv(name)) environment[name] = value;
  }
  return defaultFile(folder, environment);
}

namespace {

template <typename T>
std::string_view bytesOf(std::span<const T> values) {
  return {reinterpret_cast<const char*>(values.data()), values.size_bytes()};
}
template <typename T>
std::string_view bytesOf(const std::vector<T>& values) {
  return bytesOf(std::span<const T>(values));
}
template <typename T>
std::string_view bytesOf(const LentArray<T>& values) {
  return bytesOf(values.view());
}

// The zero bytes after an image's texts that put its day sums where a sum may lie in an image
// read to a page's start: the rows and spans keep that alignment after the header, the text
// ends and bytes may not.
std::size_t paddingOf(const Header& header) {
  constexpr std::uint64_t align = alignof(double);
  return std::size_t((align - (header.texts * sizeof(std::uint32_t) + header.textBytes) % align) %
                     align);
}
constexpr char zeros[alignof(double)] = {};

// An image in nine pieces: the header, the rows where the table holds them, the spans where
// the caller holds them, the texts' ends, the text bytes, the padding and the day sums' groups,
// values and days. Written from where they lie, the rows, spans and sums are not copied.
struct ImagePieces {
  Header header{};
  std::string_view rows;
  std::string_view spans;
  std::vector<std::uint32_t> ends;
  std::string texts;
  DaySums madeSums;  // when the caller had none
  const DaySums* sums = nullptr;

  std::array<std::string_view, 9> pieces() const {
    return {std::string_view(reinterpret_cast<const char*>(&header), sizeof header),
            rows,
            spans,
            bytesOf(ends),
            texts,
            std::string_view(zeros, paddingOf(header)),
            bytesOf(sums->groups),
            bytesOf(sums->values),
            bytesOf(sums->days)};
  }
};

std::string_view bytesOf(const Header& header) {
  return {reinterpret_cast<const char*>(&header), sizeof header};
}

// The checksum of an image in `pieces`, the first of which is its header.
XXH128_hash_t checksumOf(std::span<const std::string_view> pieces) {
  XXH3_state_t state;
  XXH3_128bits_reset(&state);
  XXH3_128bits_update(&state, pieces[0].data() + checked, pieces[0].size() - checked);
  for (std::size_t i = 1; i < pieces.size(); ++i)
    XXH3_128bits_update(&state, pieces[i].data(), pieces[i].size());
  return XXH3_128bits_digest(&state);
}

void setChecksum(Header& header, std::span<const std::string_view> pieces) {
  const XXH128_hash_t checksum = checksumOf(pieces);
  header.checksum[0] = checksum.low64;
  header.checksum[1] = checksum.high64;
}

void seal(Header& header, const DataSeal& data) {
  header.dataLength = data.digest.length;
  header.dataHash[0] = data.digest.low;
  header.dataHash[1] = data.digest.high;
  header.dataDevice = data.stamp.exists ? std::uint64_t(data.stamp.device) : 0;
  header.dataInode = data.stamp.exists ? std::uint64_t(data.stamp.inode) : 0;
  header.dataModified = data.stamp.modified;
  header.dataChanged = data.stamp.changed;
  // A stamp that was never taken vouches for nothing.
  header.stampedAt = data.stamp.exists ? data.stampedAt : std::numeric_limits<std::int64_t>::min();
}

// Whether a file of `stamp` had been left alone long enough before `stampedAt` that any later
// write gives it another modification time.
bool settled(const FileStamp& stamp, std::int64_t stampedAt) {
  return stamp.exists && stamp.modified <= stampedAt - PointIndex::settledNanoseconds;
}

// Whether the stamp of `header` shows, without hashing, that `stamp` is of the bytes it names:
// the same stamp, of a file settled when it was taken.
bool stampVouches(const Header& header, const FileStamp& stamp) {
  return stamp.exists && header.dataDevice == std::uint64_t(stamp.device) &&
         header.dataInode == std::uint64_t(stamp.inode) &&
         header.dataLength == std::uint64_t(stamp.size) && header.dataModified == stamp.modified &&
         header.dataChanged == stamp.changed && settled(stamp, header.stampedAt);
}

bool namesDigest(const Header& header, const DataDigest& data) {
  return header.dataLength == data.length && header.dataHash[0] == data.low &&
         header.dataHash[1] == data.high;
}

ImagePieces imageOf(const PointTable& table, std::span<const PointSpan> spans, const DataSeal& data,
                    const DaySums* sums) {
  if (spans.size() != table.size())
    throw std::invalid_argument("A point index needs a span for every row.");
  // The spans are held in 32 bits.
  if (data.digest.length > UINT32_MAX)
    throw std::length_error("data.json is too long for a point index.");
  ImagePieces image;
  const std::size_t texts = table.textCount();
  image.ends.reserve(texts);
  std::vector<std::string_view> views;
  views.reserve(texts);
  for (std::size_t i = 0; i < texts; ++i) {
    const std::string_view text = table.text(std::uint32_t(i));
    // A text JSON cannot hold is none a data.json gave; each is checked alone, as texts that
    // are whole only together (a character cut in two between them) are not.
    if (!simdjson::validate_utf8(text.data(), text.size())) fail("holds a text that is not UTF-8");
    image.texts.append(text);
    // The ends of the texts are held in 32 bits.
    if (image.texts.size() > UINT32_MAX)
      throw std::length_error("The texts are too long for a point index.");
    image.ends.push_back(std::uint32_t(image.texts.size()));
    views.push_back(text);
  }
  // Readers take the rows and texts as they are, so they are checked here, once.
  PointTable::assemble(table.rows(), nullptr, views);
  image.rows = {reinterpret_cast<const char*>(table.rows().data()),
                table.size() * sizeof(PointTable::Row)};
  image.spans = {reinterpret_cast<const char*>(spans.data()), spans.size() * sizeof(PointSpan)};
  // Readers take the sums as they are, so they are made here from the checked table.
  if (sums) {
    image.sums = sums;
  } else {
    image.madeSums = DaySums::of(table);
    image.sums = &image.madeSums;
  }

  Header& header = image.header;
  std::memcpy(header.magic, magic, sizeof magic);
  header.version = PointIndex::version;
  header.rowSize = sizeof(PointTable::Row);
  seal(header, data);
  header.rows = table.size();
  header.texts = texts;
  header.textBytes = image.texts.size();
  header.sumGroups = image.sums->groups.size();
  header.sumDays = image.sums->days.size();
  setChecksum(header, image.pieces());
  return image;
}

// Throws DecodeError unless `header` is the header of an image of this version.
void checkKind(const Header& header) {
  if (std::memcmp(header.magic, magic, sizeof magic) != 0) fail("is no point index");
  if (header.version != PointIndex::version || header.rowSize != sizeof(PointTable::Row))
    fail("is of another version");
  // No image is made of a data.json whose spans 32 bits cannot hold.
  if (header.dataLength > UINT32_MAX) fail("names a data.json too long for an index");
}

// The length of the image `header` heads, or nothing when no length is: each size is checked
// against what is left, so no product can overflow.
std::optional<std::uint64_t> lengthOf(const Header& header) {
  constexpr std::uint64_t rowBytes = sizeof(PointTable::Row) + sizeof(PointSpan);
  constexpr std::uint64_t sumBytes = sizeof(double) + sizeof(std::int32_t);
  std::uint64_t left = std::numeric_limits<std::uint64_t>::max() - sizeof header;
  if (header.rows > left / rowBytes) return std::nullopt;
  left -= header.rows * rowBytes;
  if (header.texts > left / sizeof(std::uint32_t)) return std::nullopt;
  left -= header.texts * sizeof(std::uint32_t);
  if (header.textBytes > left) return std::nullopt;
  left -= header.textBytes;
  if (paddingOf(header) > left) return std::nullopt;
  left -= paddingOf(header);
  if (header.sumGroups > left / sizeof(DaySums::Group)) return std::nullopt;
  left -= header.sumGroups * sizeof(DaySums::Group);
  if (header.sumDays > left / sumBytes) return std::nullopt;
  return sizeof header + header.rows * rowBytes + header.texts * sizeof(std::uint32_t) +
         header.textBytes + paddingOf(header) + header.sumGroups * sizeof(DaySums::Group) +
         header.sumDays * sumBytes;
}

// The length of an image's text ends and text bytes together.
std::size_t textPartSize(const Header& header) {
  return header.texts * sizeof(std::uint32_t) + header.textBytes;
}

// The values of `count` items of `T` at `at`, which then points past them.
template <typename T>
std::vector<T> take(const char*& at, std::uint64_t count) {
  std::vector<T> values(count);
  if (count != 0) std::memcpy(values.data(), at, count * sizeof(T));
  at += count * sizeof(T);
  return values;
}

// The rows of an image, where they lie in the image's `file`.
struct ImageRows {
  std::span<const PointTable::Row> lent;
  std::shared_ptr<const FileBytes> file;
};

// The points of an image whose header, sizes and checksum were checked: `rows` as it holds
// them, `spanBytes`, its spans (when they are wanted: nothing else reads them, and they are
// checked only then), `textPart`, its text ends and text bytes, and `sums`, its day sums. The
// day sums are checked to stay inside the table; they were made from its rows when it was
// written.
IndexedPoints decodeBody(const Header& header, ImageRows rows, std::string_view spanBytes,
                         std::string_view textPart, DaySums sums, bool spans) {
  const char* at = textPart.data();
  IndexedPoints points;
  if (spans) {
    points.spans.resize(header.rows);
    if (header.rows != 0)
      std::memcpy(points.spans.data(), spanBytes.data(), header.rows * sizeof(PointSpan));
    // Each point's object lies inside the data, after the one before.
    std::uint64_t after = 0;
    for (const PointSpan span : points.spans) {
      if (span.begin < after || span.end <= span.begin || span.end > header.dataLength)
        fail("holds a point outside its data.json");
      after = span.end;
    }
  }

  const char* textBytes = at + header.texts * sizeof(std::uint32_t);
  std::vector<std::string_view> texts;
  texts.reserve(header.texts);
  std::uint32_t begin = 0;
  for (std::uint64_t i = 0; i < header.texts; ++i) {
    std::uint32_t end = 0;
    std::memcpy(&end, at + i * sizeof end, sizeof end);
    if (end < begin || end > header.textBytes) fail("holds a text outside its text bytes");
    texts.emplace_back(textBytes + begin, end - begin);
    begin = end;
  }
  if (begin != header.textBytes) fail("holds text bytes no text uses");
  constexpr PointTable::Checks checks = PointTable::Checks::bounds;
  points.table = PointTable::assemble(rows.lent, std::move(rows.file), texts, checks);
  points.sums = std::move(sums);
  points.sums.checkBounds(points.table);
  return points;
}

}  // namespace

std::string PointIndex::encode(const PointTable& table, std::span<const PointSpan> spans,
                               const DataSeal& data, const DaySums* sums) {
  const ImagePieces pieces = imageOf(table, spans, data, sums);
  std::string image;
  for (const std::string_view piece : pieces.pieces()) image.append(piece);
  return image;
}

void PointIndex::reseal(std::string& image) {
  if (image.size() < sizeof(Header)) return;
  const std::string_view whole[] = {image};
  const XXH128_hash_t checksum = checksumOf(whole);
  const std::uint64_t words[2] = {checksum.low64, checksum.high64};
  std::memcpy(image.data() + offsetof(Header, checksum), words, sizeof words);
}

namespace {

// An image from its file, read whole into memory of its own, which its rows, the spans when
// they are kept, the texts' ends and bytes, and the day sums' days and values are read from
// where they lie; the few groups of the day sums are copied.
struct ImageFile {
  Header header{};
  ImageRows rows;
  std::string_view spans;
  std::string_view texts;
  DaySums sums;
};

// The cache file at `file` opened for reading, when it and its folder are the user's own and
// no link leads to either; -1 otherwise.
int openPrivately(const std::filesystem::path& file, struct stat& info) {
  const Descriptor folder(openCacheFolder(file.parent_path()));
  if (folder.get() < 0) return -1;
  const int fd = ::openat(folder.get(), file.filename().c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && isPrivate(info)) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// Whether `at` lies where a `T` may.
template <typename T>
bool aligned(const char* at) {
  return reinterpret_cast<std::uintptr_t>(at) % alignof(T) == 0;
}

// The image `header` heads in `file`, the bytes of its whole file, checked against its checksum;
// nothing when they hold another header or length, or the checksum is not theirs. What the
// image holds is left where it lies, and the rows and day sums are lent out of `file`, which
// the table and the sums then hold.
std::optional<ImageFile> imageIn(std::shared_ptr<const FileBytes> file, const Header& header,
                                 bool keepSpans) {
  const std::string_view bytes = file->bytes();
  // The header read before the rest is the one the bytes hold, and every size below is one
  // lengthOf found inside them.
  if (lengthOf(header) != bytes.size() || std::memcmp(bytes.data(), &header, sizeof header) != 0)
    return std::nullopt;
  const XXH128_hash_t checksum = XXH3_128bits(bytes.data() + checked, bytes.size() - checked);
  if (checksum.low64 != header.checksum[0] || checksum.high64 != header.checksum[1])
    return std::nullopt;
  ImageFile image;
  image.header = header;
  const std::size_t rowBytes = header.rows * sizeof(PointTable::Row);
  const std::size_t spanBytes = header.rows * sizeof(PointSpan);
  const std::size_t textsAt = sizeof header + rowBytes + spanBytes;
  const char* rows = bytes.data() + sizeof header;
  const char* at = bytes.data() + textsAt + textPartSize(header) + paddingOf(header);
  // The bytes start at a page, where the layout puts the rows and the sums where their values
  // may lie.
  if (!aligned<PointTable::Row>(rows) || !aligned<double>(at)) return std::nullopt;
  // As no writer makes other padding, an image is one it writes again byte for byte.
  if (std::memcmp(at - paddingOf(header), zeros, paddingOf(header)) != 0) return std::nullopt;
  // Any bytes are rows, days and sums (numbers all); decodeBody checks every number they hold
  // that leads anywhere.
  image.rows.lent = {reinterpret_cast<const PointTable::Row*>(rows), std::size_t(header.rows)};
  image.rows.file = file;
  if (keepSpans) image.spans = bytes.substr(sizeof header + rowBytes, spanBytes);
  image.texts = bytes.substr(textsAt, textPartSize(header));
  image.sums.groups = take<DaySums::Group>(at, header.sumGroups);
  const auto* values = reinterpret_cast<const double*>(at);
  const auto* days = reinterpret_cast<const std::int32_t*>(at + header.sumDays * sizeof(double));
  image.sums.values = LentArray<double>::lent({values, header.sumDays}, file);
  image.sums.days = LentArray<std::int32_t>::lent({days, header.sumDays}, file);
  return image;
}

// The image at `file` when `matches` takes its header, read whole and checked against its
// checksum; nothing when there is none, or it is not whole. The header is read first, alone,
// so that a file of another length or data.json costs no more than its header. The spans are
// kept when `keepSpans` says so once `matches` has taken the header.
template <typename Matches>
std::optional<ImageFile> readImageFile(const std::filesystem::path& file, Matches matches,
                                       const bool& keepSpans) {
  struct stat info {};
  const Descriptor fd(openPrivately(file, info));
  if (fd.get() < 0) return std::nullopt;
  Header header;
  if (!readAt(fd.get(), &header, sizeof header, 0)) return std::nullopt;
  checkKind(header);
  if (lengthOf(header) != std::uint64_t(info.st_size)) return std::nullopt;
  if (!matches(header)) return std::nullopt;
  // Sizes that make no image of a data.json of this length are not read by: every row has
  // a span in it, and every text comes from it.
  // A row adds to at most two groups of day sums, and to one day of each.
  if (header.rows > header.dataLength || header.textBytes > header.dataLength ||
      header.texts > 4 * header.rows || header.sumGroups > 2 * header.rows ||
      header.sumDays > 2 * header.rows)
    return std::nullopt;
  // Read into memory of its own, the image cannot change under its checks or its readers
  // (as a mapping of the file could, should another process write the file in place or cut it
  // short); a file cut short while it is read reads short, and is no image.
  std::shared_ptr<const FileBytes> bytes = FileBytes::read(fd.get(), std::size_t(info.st_size));
  if (!bytes) return std::nullopt;
  return imageIn(std::move(bytes), header, keepSpans);
}

// Whether an image may be written at `file`: its folder (made when missing) and any file there
// now are the user's own, and no link leads to either.
bool mayWrite(const std::filesystem::path& file) {
  std::error_code error;
  createPrivateFolders(file.parent_path(), error);
  if (error) return false;
  const Descriptor folder(openCacheFolder(file.parent_path()));
  if (folder.get() < 0) return false;
  struct stat info {};
  if (::fstatat(folder.get(), file.filename().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT;
  return S_ISREG(info.st_mode) && isPrivate(info);
}

void writeImage(const std::filesystem::path& file, std::span<const std::string_view> pieces) {
  try {
    if (mayWrite(file)) writeFileAtomically(file, pieces, Durability::cached);
  } catch (const FileError&) {
  }
}

}  // namespace

IndexedPoints PointIndex::decode(std::string_view image, const DataDigest& data, bool spans) {
  Header header;
  if (image.size() < sizeof header) fail("is shorter than its header");
  std::memcpy(&header, image.data(), sizeof header);
  checkKind(header);
  if (!namesDigest(header, data)) fail("was made from another data.json");
  if (lengthOf(header) != image.size()) fail("is cut short or too long");
  // Taken as a read of its file takes it.
  std::shared_ptr<const FileBytes> bytes = FileBytes::copy(image);
  if (!bytes) throw std::bad_alloc();
  std::optional<ImageFile> file = imageIn(std::move(bytes), header, spans);
  if (!file) fail("is damaged or padded with more than zeros");
  return decodeBody(header, std::move(file->rows), file->spans, file->texts, std::move(file->sums),
                    spans);
}

std::optional<IndexedPoints> PointIndex::read(const DataDigest& data) const {
  try {
    constexpr bool keepSpans = true;
    std::optional<ImageFile> image = readImageFile(
        file_, [&](const Header& header) { return namesDigest(header, data); }, keepSpans);
    if (!image) return std::nullopt;
    return decodeBody(image->header, std::move(image->rows), image->spans, image->texts,
                      std::move(image->sums), true);
  } catch (const DecodeError&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<IndexedPoints> PointIndex::readTable(const OpenDataFile& data) const {
  try {
    // Only an image sealed again below is written whole, spans and all.
    bool hashed = false;
    std::optional<ImageFile> image = readImageFile(
        file_,
        [&](const Header& header) {
          if (stampVouches(header, data.stamp)) return true;
          if (header.dataLength != std::uint64_t(data.stamp.size)) return false;
          hashed = true;
          const std::optional<DataDigest> digest = DataDigest::ofFile(data.fd);
          return digest && namesDigest(header, *digest);
        },
        hashed);
    if (!image) return std::nullopt;
    const Header header = image->header;
    std::optional<IndexedPoints> points =
        decodeBody(header, std::move(image->rows), {}, image->texts, std::move(image->sums), false);
    // Sealed again with the stamp now, the image needs no hashing at the next start; a file
    // changed too recently for its stamp to vouch for it is hashed again then.
    if (hashed && settled(data.stamp, data.stampedAt)) {
      Header resealed = header;
      seal(resealed, {.digest = {.length = header.dataLength,
                                 .low = header.dataHash[0],
                                 .high = header.dataHash[1]},
                      .stamp = data.stamp,
                      .stampedAt = data.stampedAt});
      const std::string_view rows = bytesOf(points->table.rows());
      const DaySums& sums = points->sums;
      std::array<std::string_view, 8> pieces{bytesOf(resealed),
                                             rows,
                                             image->spans,
                                             image->texts,
                                             std::string_view(zeros, paddingOf(header)),
                                             bytesOf(sums.groups),
                                             bytesOf(sums.values),
                                             bytesOf(sums.days)};
      setChecksum(resealed, pieces);
      writeImage(file_, pieces);
    }
    return points;
  } catch (const DecodeError&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

void PointIndex::write(const PointTable& table, std::span<const PointSpan> spans,
                       const DataSeal& data, const DaySums* sums) const {
  try {
    const ImagePieces image = imageOf(table, spans, data, sums);
    writeImage(file_, image.pieces());
  } catch (const DecodeError&) {
  } catch (const std::length_error&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace quillmar
