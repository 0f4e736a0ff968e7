#include "kit/workspace/point_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <simdjson.h>
// The state of a streamed hash is declared in full only for static linking; its layout is
// fixed within the library version the kit is built with.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include "kit/workspace/atomic_file.h"
#include "kit/workspace/decode_error.h"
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
};
static_assert(sizeof(Header) == 80);
static_assert(sizeof(PointSpan) == 8);
constexpr std::size_t checked = offsetof(Header, checksum) + sizeof(Header::checksum);

XXH128_hash_t checksumOf(std::string_view image) {
  return XXH3_128bits(image.data() + checked, image.size() - checked);
}

[[noreturn]] void fail(const char* problem) {
  throw DecodeError("", problem);
}

// A regular file opened for reading, without waiting on a pipe or a device; closed on scope exit.
class ReadableFile {
 public:
  explicit ReadableFile(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) size_ = info.st_size;
  }
  ~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  // Whether the file is open and regular.
  explicit operator bool() const { return size_ >= 0; }
  int fd() const { return fd_; }
  std::size_t size() const { return std::size_t(size_); }

 private:
  int fd_;
  off_t size_ = -1;
};

// A file's bytes mapped read-only; empty when it could not be mapped.
class Mapping {
 public:
  Mapping(const ReadableFile& file) : size_(file.size()) {
    if (size_ == 0) return;
    void* address = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.fd(), 0);
    if (address != MAP_FAILED) address_ = address;
  }
  ~Mapping() {
    if (address_) ::munmap(address_, size_);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  std::string_view bytes() const {
    return address_ ? std::string_view(static_cast<const char*>(address_), size_)
                    : std::string_view();
  }

 private:
  void* address_ = nullptr;
  std::size_t size_;
};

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
  const ReadableFile file(path);
  if (!file) return std::nullopt;
  XXH3_state_t state;
  XXH3_128bits_reset(&state);
  // A piece that stays in the processor's caches between the read and the hash.
  alignas(64) static thread_local char piece[128 * 1024];
  std::uint64_t length = 0;
  for (;;) {
    const ssize_t got = ::read(file.fd(), piece, sizeof piece);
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

// An image in five pieces: the header, the rows where the table holds them, the spans where
// the caller holds them, the texts' ends and the text bytes. Written from where they lie, the
// rows and spans are not copied.
struct ImagePieces {
  Header header{};
  std::string_view rows;
  std::string_view spans;
  std::vector<std::uint32_t> ends;
  std::string texts;

  std::array<std::string_view, 5> pieces() const {
    return {std::string_view(reinterpret_cast<const char*>(&header), sizeof header), rows, spans,
            std::string_view(reinterpret_cast<const char*>(ends.data()),
                             ends.size() * sizeof(std::uint32_t)),
            texts};
  }
};

ImagePieces imageOf(const PointTable& table, std::span<const PointSpan> spans,
                    const DataDigest& data) {
  if (spans.size() != table.size())
    throw std::invalid_argument("A point index needs a span for every row.");
  // The spans are held in 32 bits.
  if (data.length > UINT32_MAX) throw std::length_error("data.json is too long for a point index.");
  ImagePieces image;
  const std::size_t texts = table.textCount();
  image.ends.reserve(texts);
  for (std::size_t i = 0; i < texts; ++i) {
    image.texts.append(table.text(std::uint32_t(i)));
    // The ends of the texts are held in 32 bits.
    if (image.texts.size() > UINT32_MAX)
      throw std::length_error("The texts are too long for a point index.");
    image.ends.push_back(std::uint32_t(image.texts.size()));
  }
  image.rows = {reinterpret_cast<const char*>(table.rows().data()),
                table.size() * sizeof(PointTable::Row)};
  image.spans = {reinterpret_cast<const char*>(spans.data()), spans.size() * sizeof(PointSpan)};

  Header& header = image.header;
  std::memcpy(header.magic, magic, sizeof magic);
  header.version = PointIndex::version;
  header.rowSize = sizeof(PointTable::Row);
  header.dataLength = data.length;
  header.dataHash[0] = data.low;
  header.dataHash[1] = data.high;
  header.rows = table.size();
  header.texts = texts;
  header.textBytes = image.texts.size();

  // The checksum covers everything after its own field.
  XXH3_state_t state;
  XXH3_128bits_reset(&state);
  const auto pieces = image.pieces();
  XXH3_128bits_update(&state, pieces[0].data() + checked, pieces[0].size() - checked);
  for (std::size_t i = 1; i < pieces.size(); ++i)
    XXH3_128bits_update(&state, pieces[i].data(), pieces[i].size());
  const XXH128_hash_t checksum = XXH3_128bits_digest(&state);
  header.checksum[0] = checksum.low64;
  header.checksum[1] = checksum.high64;
  return image;
}

}  // namespace

std::string PointIndex::encode(const PointTable& table, std::span<const PointSpan> spans,
                               const DataDigest& data) {
  const ImagePieces pieces = imageOf(table, spans, data);
  std::string image;
  for (const std::string_view piece : pieces.pieces()) image.append(piece);
  return image;
}

void PointIndex::reseal(std::string& image) {
  if (image.size() < sizeof(Header)) return;
  const XXH128_hash_t checksum = checksumOf(image);
  const std::uint64_t words[2] = {checksum.low64, checksum.high64};
  std::memcpy(image.data() + offsetof(Header, checksum), words, sizeof words);
}

IndexedPoints PointIndex::decode(std::string_view image, const DataDigest& data, bool spans) {
  Header header;
  if (image.size() < sizeof header) fail("is shorter than its header");
  std::memcpy(&header, image.data(), sizeof header);
  if (std::memcmp(header.magic, magic, sizeof magic) != 0) fail("is no point index");
  if (header.version != version || header.rowSize != sizeof(PointTable::Row))
    fail("is of another version");
  if (header.dataLength != data.length || header.dataHash[0] != data.low ||
      header.dataHash[1] != data.high)
    fail("was made from another data.json");
  // No image is made of a data.json whose spans 32 bits cannot hold.
  if (header.dataLength > UINT32_MAX) fail("names a data.json too long for an index");
  // The sizes must add up to the image's before anything is read by them; each is checked
  // against what is left, so no product can overflow.
  constexpr std::size_t rowBytes = sizeof(PointTable::Row) + sizeof(PointSpan);
  std::uint64_t left = image.size() - sizeof header;
  if (header.rows > left / rowBytes) fail("is cut short");
  left -= header.rows * rowBytes;
  if (header.texts > left / sizeof(std::uint32_t)) fail("is cut short");
  left -= header.texts * sizeof(std::uint32_t);
  if (header.textBytes != left) fail("is cut short or too long");
  const XXH128_hash_t checksum = checksumOf(image);
  if (checksum.low64 != header.checksum[0] || checksum.high64 != header.checksum[1])
    fail("is damaged");

  const char* at = image.data() + sizeof header;
  std::vector<PointTable::Row> rows(header.rows);
  if (header.rows != 0) std::memcpy(rows.data(), at, header.rows * sizeof(PointTable::Row));
  at += header.rows * sizeof(PointTable::Row);
  IndexedPoints points;
  if (spans) points.spans.reserve(header.rows);
  // Each point's object lies inside the data, after the one before.
  std::uint64_t after = 0;
  for (std::uint64_t i = 0; i < header.rows; ++i) {
    PointSpan span;
    std::memcpy(&span, at + i * sizeof span, sizeof span);
    if (span.begin < after || span.end <= span.begin || span.end > data.length)
      fail("holds a point outside its data.json");
    after = span.end;
    if (spans) points.spans.push_back(span);
  }
  at += header.rows * sizeof(PointSpan);

  const char* textBytes = at + header.texts * sizeof(std::uint32_t);
  std::vector<std::string_view> texts;
  texts.reserve(header.texts);
  std::uint32_t begin = 0;
  for (std::uint64_t i = 0; i < header.texts; ++i) {
    std::uint32_t end = 0;
    std::memcpy(&end, at + i * sizeof end, sizeof end);
    if (end < begin || end > header.textBytes) fail("holds a text outside its text bytes");
    // A text JSON cannot hold is none a data.json gave; each is checked alone, as texts that
    // are whole only together (a character cut in two between them) are not.
    if (!simdjson::validate_utf8(textBytes + begin, end - begin))
      fail("holds a text that is not UTF-8");
    texts.emplace_back(textBytes + begin, end - begin);
    begin = end;
  }
  if (begin != header.textBytes) fail("holds text bytes no text uses");
  points.table = PointTable::assemble(std::move(rows), texts);
  return points;
}

namespace {

// The image at `file` decoded as `PointIndex::decode` does, or nothing when there is none or it
// cannot be read.
std::optional<IndexedPoints> readImage(const std::filesystem::path& file, const DataDigest& data,
                                       bool spans) {
  try {
    const ReadableFile image(file);
    // A file of another length cannot be the image of this data.json; an empty one is none.
    if (!image || image.size() < sizeof(Header)) return std::nullopt;
    const Mapping bytes(image);
    if (bytes.bytes().empty()) return std::nullopt;
    return PointIndex::decode(bytes.bytes(), data, spans);
  } catch (const DecodeError&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<IndexedPoints> PointIndex::read(const DataDigest& data) const {
  return readImage(file_, data, true);
}

std::optional<PointTable> PointIndex::readTable(const DataDigest& data) const {
  std::optional<IndexedPoints> points = readImage(file_, data, false);
  if (!points) return std::nullopt;
  return std::move(points->table);
}

void PointIndex::write(const PointTable& table, std::span<const PointSpan> spans,
                       const DataDigest& data) const {
  try {
    std::error_code error;
    createPrivateFolders(file_.parent_path(), error);
    if (error) return;
    const ImagePieces image = imageOf(table, spans, data);
    writeFileAtomically(file_, image.pieces(), Durability::cached);
  } catch (const FileError&) {
  } catch (const std::length_error&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace quillmar
