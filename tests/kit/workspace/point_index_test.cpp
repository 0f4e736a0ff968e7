#include "kit/workspace/point_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>

#include <gtest/gtest.h>

#include "kit/workspace/daily_totals.h"
#include "kit/workspace/decode_error.h"
#include "kit/workspace/file_error.h"
#include "kit/workspace/readable_file.h"
#include "kit/workspace/record_json.h"
#include "kit/workspace/workspace_store.h"
#include "support/data_points.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using namespace std::chrono;
using testing::readText;
using testing::TempFolder;
using testing::writeText;

using testing::point;
const Clock march14 = testing::march14();

// Points whose texts and numbers take every turn of the writer and the reader: escapes, other
// scripts, days that are no day keys, texts in several fields, a negative zero, large numbers.
// All lie within a merge's retention.
const std::vector<DataPoint> trickyPoints{
    point("2025-03-10", "blog", Metric::pageViews, 1, "page:/"),
    point("2025-03-10", "blog", Metric::pageViews, 0.1, "page:/\"quoted\"\\n"),
    point("2025-03-11", "blog", Metric::keyEvent, 3, std::nullopt, "sign_up"),
    point("2025-3-1", "shop", Metric::users, -0.0),
    point("2025-x", "shop", Metric::rating, 4.25, "average"),
    point("2025-03-12", "page:/", Metric::followers, 1e20, "", ""),
    point("2025-03-12", "caf\xc3\xa9 \xe2\x9c\x93\t\x01", Metric::appRedownloads,
          1.7976931348623157e308),
    point("9999-12-31", "x", Metric::sessions, -5e-324)};

// Two tables are the same when their rows are the same bytes and their texts the same texts.
void expectSameTable(const PointTable& actual, const PointTable& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_EQ(std::memcmp(actual.rows().data(), expected.rows().data(),
                        actual.size() * sizeof(PointTable::Row)),
            0);
  ASSERT_EQ(actual.textCount(), expected.textCount());
  for (std::uint32_t i = 0; i < actual.textCount(); ++i)
    EXPECT_EQ(actual.text(i), expected.text(i));
}

PointTable readJson(const std::string& json, std::vector<PointSpan>* spans = nullptr) {
  JsonReader reader;
  return PointTable::read(JsonText::copy(json), reader, spans);
}

// Spans for the rows of `table` that lie inside a data.json of `length` bytes.
std::vector<PointSpan> someSpans(const PointTable& table, std::uint32_t length) {
  std::vector<PointSpan> spans;
  for (std::uint32_t i = 0; i < table.size(); ++i) spans.push_back({1 + 2 * i, 2 + 2 * i});
  EXPECT_LE(spans.empty() ? 0 : spans.back().end, length);
  return spans;
}

// An image without its record of data.json's stamp and its checksum, which differ from one
// write of the same points to the next.
std::string unstamped(std::string image) {
  if (image.size() >= 136) {
    std::fill(image.begin() + 16, image.begin() + 32, '\0');
    std::fill(image.begin() + 80, image.begin() + 120, '\0');
  }
  return image;
}

class PointIndexTest : public ::testing::Test {
 protected:
  TempFolder temp;
  std::filesystem::path indexFile = temp / "cache/quillmar/points";
  WorkspaceStore store{temp / "workspace", march14, indexFile};
  // The same folder read without an index: what data.json says.
  WorkspaceStore plain{temp / "workspace", march14, std::nullopt};

  DataDigest dataDigest() const { return DataDigest::of(readText(store.dataFile())); }
  std::optional<PointTable> indexed() const {
    std::optional<IndexedPoints> points = PointIndex(indexFile).read(dataDigest());
    if (!points) return std::nullopt;
    // The spans are those a read of data.json finds.
    std::vector<PointSpan> spans;
    readJson(readText(store.dataFile()), &spans);
    EXPECT_EQ(points->spans, spans);
    return std::move(points->table);
  }
};

TEST_F(PointIndexTest, MergeWritesTheIndexAReadOfTheNewFileWouldMake) {
  store.merge(trickyPoints, 400);
  const std::optional<PointTable> table = indexed();
  ASSERT_TRUE(table);
  expectSameTable(*table, readJson(readText(store.dataFile())));
  EXPECT_EQ(table->points(), trickyPoints);
  EXPECT_TRUE(std::signbit(table->rows()[3].value));

  // Kept points, replaced ones and dropped days alike.
  store.merge({point("2025-03-10", "blog", Metric::pageViews, 7, "page:/new"),
               point("2024-01-01", "old", Metric::users, 1)},
              30);
  ASSERT_TRUE(indexed());
  expectSameTable(*indexed(), readJson(readText(store.dataFile())));
  expectSameTable(store.loadPointTable(), plain.loadPointTable());
}

TEST_F(PointIndexTest, IsUsedOnlyForTheDataJsonItWasMadeFrom) {
  store.merge(trickyPoints, 400);
  // An index of other points for the bytes there now is taken at its word, which shows that a
  // matching index is what the store reads.
  const PointTable other(std::vector<DataPoint>{point("2025-01-01", "other", Metric::users, 1)});
  PointIndex(indexFile).write(other, someSpans(other, 10), {.digest = dataDigest()});
  EXPECT_EQ(PointIndex(indexFile).read(dataDigest())->table.points(), other.points());
  EXPECT_EQ(store.loadPointTable().points(), other.points());

  // Another process writes data.json: the index no longer matches, and is made again.
  writeText(store.dataFile(), encodeJSON(std::vector{trickyPoints[0]}));
  EXPECT_EQ(store.loadPointTable().points(), std::vector{trickyPoints[0]});
  ASSERT_TRUE(indexed());
  EXPECT_EQ(indexed()->points(), std::vector{trickyPoints[0]});
}

// Every index the store cannot use: the points come from the JSON and the index is made again.
TEST_F(PointIndexTest, EveryOtherIndexFallsBackToTheJsonAndIsMadeAgain) {
  store.merge(trickyPoints, 400);
  const std::string stale = readText(indexFile);
  store.merge({point("2025-03-13", "new", Metric::users, 2)}, 400);
  const std::string good = readText(indexFile);
  // The day sums come last: their groups, 16 bytes each, then 12 bytes per day. Before them
  // the texts end, then zero bytes up to a multiple of 8.
  std::uint64_t texts = 0, textBytes = 0, sumGroups = 0, sumDays = 0;
  std::memcpy(&texts, good.data() + 64, 8);
  std::memcpy(&textBytes, good.data() + 72, 8);
  std::memcpy(&sumGroups, good.data() + 120, 8);
  std::memcpy(&sumDays, good.data() + 128, 8);
  const std::size_t sumGroupsAt = good.size() - sumGroups * 16 - sumDays * 12;
  const std::size_t textsEnd = sumGroupsAt - (8 - (texts * 4 + textBytes) % 8) % 8;
  ASSERT_EQ(sumGroupsAt % 8, 0u);
  auto patched = [&](std::size_t at, char byte, bool reseal) {
    std::string image = good;
    image[at] = byte;
    if (reseal) PointIndex::reseal(image);
    return image;
  };
  const struct {
    const char* name;
    std::function<void()> damage;
  } cases[] = {
      {"missing", [&] { std::filesystem::remove(indexFile); }},
      {"missing folder", [&] { std::filesystem::remove_all(indexFile.parent_path()); }},
      {"stale", [&] { writeText(indexFile, stale); }},
      {"empty", [&] { writeText(indexFile, ""); }},
      {"cut inside the header", [&] { writeText(indexFile, good.substr(0, 40)); }},
      {"cut inside the rows", [&] { writeText(indexFile, good.substr(0, 100)); }},
      {"cut by one byte", [&] { writeText(indexFile, good.substr(0, good.size() - 1)); }},
      {"one byte more", [&] { writeText(indexFile, good + "x"); }},
      {"a row's value changed",
       [&] { writeText(indexFile, patched(80, char(good[80] ^ 1), false)); }},
      {"a text changed", [&] { writeText(indexFile, patched(textsEnd - 1, 'Z', false)); }},
      {"a day sum changed",
       [&] {
         writeText(indexFile, patched(good.size() - 13, char(good[good.size() - 13] ^ 1), false));
       }},
      {"a day-sum group of a subject past the texts",
       [&] { writeText(indexFile, patched(sumGroupsAt + 7, 0x7f, true)); }},
      {"a day sum of a day past the texts",
       [&] { writeText(indexFile, patched(good.size() - 1, char(0x80), true)); }},
      {"day sums cut short", [&] { writeText(indexFile, good.substr(0, good.size() - 12)); }},
      {"its checksum changed",
       [&] { writeText(indexFile, patched(20, char(good[20] ^ 1), false)); }},
      {"another version",
       [&] { writeText(indexFile, patched(8, char(PointIndex::version + 1), true)); }},
      {"another row layout", [&] { writeText(indexFile, patched(12, 32, true)); }},
      {"not an index", [&] { writeText(indexFile, std::string(200, 'Q')); }},
      {"a folder",
       [&] {
         std::filesystem::remove(indexFile);
         std::filesystem::create_directories(indexFile / "inside");
       }},
  };
  const std::vector<DataPoint> expected = plain.loadPoints();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    EXPECT_FALSE(indexed());
    EXPECT_EQ(store.loadPointTable().points(), expected);
    if (std::filesystem::is_directory(indexFile)) {
      std::filesystem::remove_all(indexFile);
      store.loadPointTable();
    }
    ASSERT_TRUE(indexed());
    EXPECT_TRUE(unstamped(readText(indexFile)) == unstamped(good));
  }
}

// The image's record of data.json's stamp vouches for the bytes without hashing them when the
// file had been left unmodified for two seconds before the stamp was taken; otherwise the bytes
// are hashed, and an image that matched them is sealed again once the file has settled.
TEST_F(PointIndexTest, ASettledStampVouchesForTheBytesAndARecentOneIsHashed) {
  store.merge(trickyPoints, 400);
  const std::optional<ReadableFile> file = ReadableFile::open(store.dataFile());
  ASSERT_TRUE(file);
  const FileStamp stamp = file->stamp();
  const DataDigest right = dataDigest();
  // A digest of other bytes shows whether the bytes were hashed.
  const DataDigest wrong{.length = right.length, .low = right.low + 1, .high = right.high};
  JsonReader reader;
  std::vector<PointSpan> spans;
  const PointTable table = PointTable::read(JsonText::read(*file), reader, &spans);
  const std::int64_t settled = stamp.modified + PointIndex::settledNanoseconds;
  auto sealed = [&](DataDigest digest, FileStamp at, std::int64_t stampedAt) {
    PointIndex(indexFile).write(table, spans,
                                {.digest = digest, .stamp = at, .stampedAt = stampedAt});
    return readText(indexFile);
  };
  FileStamp moved = stamp;
  moved.inode += 1;
  const struct {
    const char* name;
    DataDigest digest;
    FileStamp stamp;
    std::int64_t stampedAt;
    bool used;
  } cases[] = {
      {"a settled stamp", wrong, stamp, settled, true},
      {"a stamp taken within two seconds of a write", wrong, stamp, settled - 1, false},
      {"a stamp of another file", wrong, moved, settled, false},
      {"no stamp", wrong, FileStamp{}, settled, false},
      {"the right digest under a recent stamp", right, stamp, settled - 1, true},
      {"the right digest under another file's stamp", right, moved, settled, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = sealed(c.digest, c.stamp, c.stampedAt);
    // A start whose own stamp is too recent to be recorded leaves the image as it is.
    const OpenDataFile now{.fd = file->fd(), .stamp = stamp, .stampedAt = settled - 1};
    EXPECT_EQ(PointIndex(indexFile).readTable(now).has_value(), c.used);
    EXPECT_TRUE(readText(indexFile) == image);
  }

  // Hashed and matched at a start when the file has settled, the image is sealed again with the
  // file's stamp, and the next start takes it without hashing.
  sealed(right, moved, settled);
  const OpenDataFile later{.fd = file->fd(), .stamp = stamp, .stampedAt = settled + 5};
  ASSERT_TRUE(PointIndex(indexFile).readTable(later));
  std::string image = readText(indexFile);
  std::int64_t stampedAt = 0;
  std::memcpy(&stampedAt, image.data() + 112, sizeof stampedAt);
  EXPECT_EQ(stampedAt, later.stampedAt);
  // Its digest is still the bytes', and taken at its word: a wrong one now would go unseen.
  EXPECT_TRUE(PointIndex(indexFile).read(right));
  std::memcpy(image.data() + 40, &wrong.low, sizeof wrong.low);
  PointIndex::reseal(image);
  writeText(indexFile, image);
  EXPECT_TRUE(PointIndex(indexFile).readTable(later));
  EXPECT_EQ(PointIndex(indexFile).readTable(later)->table.points(), trickyPoints);
}

// A data.json changed behind the back of an index its stamp vouches for, by someone who kept
// its size and put back its modification time, is read again: the change time, and for a
// file put in its place the inode, tell the stamp is not the index's.
TEST_F(PointIndexTest, AChangeThatKeepsTheSizeAndTheModificationTimeIsSeen) {
  const timespec minuteAgo{.tv_sec = ::time(nullptr) - 60, .tv_nsec = 0};
  const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, minuteAgo};
  const std::filesystem::path changed = temp / "changed.json";
  const struct {
    const char* name;
    std::function<void(const std::string&)> write;
  } cases[] = {
      {"rewritten in place",
       [&](const std::string& bytes) {
         const int fd = ::open(store.dataFile().c_str(), O_WRONLY | O_CLOEXEC);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
         ::close(fd);
       }},
      {"replaced by another file",
       [&](const std::string& bytes) {
         writeText(changed, bytes);
         std::filesystem::rename(changed, store.dataFile());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.merge(trickyPoints, 400);
    // Settled a minute ago: the next start hashes it once and seals the index with its stamp,
    // which the start after that takes without hashing.
    ASSERT_EQ(::utimensat(AT_FDCWD, store.dataFile().c_str(), times, 0), 0);
    EXPECT_EQ(store.loadPointTable().points(), trickyPoints);
    EXPECT_EQ(store.loadPointTable().points(), trickyPoints);

    std::string bytes = readText(store.dataFile());
    const std::size_t at = bytes.find("4.25");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2] = '7';
    c.write(bytes);
    ASSERT_EQ(::utimensat(AT_FDCWD, store.dataFile().c_str(), times, 0), 0);
    ASSERT_EQ(std::filesystem::file_size(store.dataFile()), bytes.size());

    const std::vector<DataPoint> points = store.loadPointTable().points();
    EXPECT_EQ(points, plain.loadPointTable().points());
    EXPECT_EQ(points[4].value, 4.75);
  }
}

// A merge takes the stored points from the index when it matches data.json, without reading
// the JSON: it must write byte for byte the file and the index a merge through the JSON
// writes, whatever it keeps, replaces or drops and however the stored file is laid out.
TEST_F(PointIndexTest, AMergeThroughTheIndexWritesWhatAMergeThroughTheJsonWrites) {
  const std::string spaced =
      R"( [ {"day":"2025-03-10", "subject":"blog","metric":"users","value":1} ,
    {"subject":"blog","day":"2025-03-11","metric":"users","value":2},{"day":"2025-x",
    "subject":"shop","metric":"rating","value":4.5,"breakdown":"average"},
    {"day":"2024-01-01","subject":"old","metric":"users","value":3} ] )";
  const std::vector<std::pair<std::vector<DataPoint>, int>> batches{
      {trickyPoints, 400},
      {{point("2025-03-10", "blog", Metric::pageViews, 7, "page:/new")}, 400},  // replaces two
      {{point("2025-03-13", "new", Metric::users, 2), point("2025-x", "shop", Metric::rating, 1)},
       400},
      {{}, 30},  // drops the days before 2025-02-13, and "2025-x" stays (it sorts after them)
      {{point("2025-03-12", "page:/", Metric::followers, 2, "")}, 3}};
  for (const std::string& start : {std::string(), spaced}) {
    SCOPED_TRACE(start.empty() ? "from no file" : "from a file written elsewhere");
    TempFolder other;
    WorkspaceStore viaJson(other / "workspace", march14, other / "points");
    std::filesystem::remove(store.dataFile());
    std::filesystem::remove(indexFile);
    if (!start.empty()) {
      writeText(store.dataFile(), start);
      writeText(viaJson.dataFile(), start);
      store.loadPointTable();
    }
    for (const auto& [batch, keepDays] : batches) {
      ASSERT_TRUE(start.empty() || indexed());
      std::filesystem::remove(other / "points");
      store.merge(batch, keepDays);
      viaJson.merge(batch, keepDays);
      ASSERT_EQ(readText(store.dataFile()), readText(viaJson.dataFile()));
      ASSERT_TRUE(unstamped(readText(indexFile)) == unstamped(readText(other / "points")));
      EXPECT_TRUE(indexed());
    }
  }

  // The index is what the merge read: a value changed in it, and sealed, carries into the new
  // index, where a read of the JSON would have given the file's value.
  store.merge(trickyPoints, 400);
  IndexedPoints points = PointIndex(indexFile).read(dataDigest()).value();
  std::vector<PointTable::Row> rows(points.table.rows().begin(), points.table.rows().end());
  rows[0].value = 99;
  std::vector<std::string_view> texts;
  for (std::uint32_t i = 0; i < points.table.textCount(); ++i)
    texts.push_back(points.table.text(i));
  PointIndex(indexFile).write(PointTable::assemble(rows, texts), points.spans,
                              {.digest = dataDigest()});
  store.merge({point("2025-03-13", "new", Metric::users, 2)}, 400);
  EXPECT_EQ(PointIndex(indexFile).read(dataDigest())->table.rows()[0].value, 99);
}

// An index whose spans do not lie round the points of data.json as a read finds them is not
// merged by, however it was sealed: the merge reads the JSON.
TEST_F(PointIndexTest, AMergeReadsTheJsonWhenTheIndexSpansDoNotFit) {
  const std::string json = R"([{"day":"2025-03-10","subject":"a","metric":"users","value":1},)"
                           R"({"day":"2025-03-10","subject":"b","metric":"users","value":2},)"
                           R"({"day":"2025-03-10","subject":"c","metric":"users","value":3}])";
  std::vector<PointSpan> found;
  const PointTable table = readJson(json, &found);
  // Rows of the first and last points only, the second left out between them.
  const PointTable firstAndLast(
      std::vector<DataPoint>{table.point(table.rows()[0]), table.point(table.rows()[2])});
  const struct {
    const char* name;
    PointTable table;
    std::vector<PointSpan> spans;
  } cases[] = {
      {"a span cut short", table, {found[0], {found[1].begin, found[1].end - 1}, found[2]}},
      {"a span begun late", table, {found[0], {found[1].begin + 1, found[1].end}, found[2]}},
      {"a point between two spans", firstAndLast, {found[0], found[2]}},
      {"nothing after the last span",
       table,
       {found[0], found[1], {found[2].begin, found[2].end + 1}}},
  };
  const std::vector<DataPoint> batch{point("2025-03-11", "d", Metric::users, 4)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeText(store.dataFile(), json);
    PointIndex(indexFile).write(c.table, c.spans, {.digest = dataDigest()});
    store.merge(batch, 400);
    std::vector<DataPoint> expected = table.points();
    expected.push_back(batch[0]);
    EXPECT_EQ(plain.loadPoints(), expected);
    EXPECT_EQ(indexed()->points(), expected);
  }
}

// A start reads the index whole into memory of its own and keeps the rows and day sums there:
// the table and the totals made from the sums hold their points after the index is replaced and
// removed, and with days of another form among them (which the totals number apart).
TEST_F(PointIndexTest, WhatAStartReadsOutlivesTheIndexFile) {
  store.merge(trickyPoints, 400);
  const PointTable expected = plain.loadPointTable();
  std::optional<DaySums> sums;
  const PointTable table = store.loadPointTable(&sums);
  ASSERT_TRUE(sums);
  EXPECT_TRUE(sums->days.isLent() && sums->values.isLent()) << "read where the image holds them";
  const DailyTotals totals(table, *sums);

  store.merge({point("2025-03-13", "new", Metric::users, 2)}, 400);
  ASSERT_TRUE(indexed());
  std::filesystem::remove(indexFile);
  expectSameTable(table, expected);
  EXPECT_TRUE(totals == DailyTotals(expected));
  EXPECT_TRUE(DailyTotals(table, *sums) == DailyTotals(expected));
  EXPECT_EQ(*sums, DaySums::of(expected));
}

TEST_F(PointIndexTest, AnUnwritableCacheFolderCostsOnlyTheIndex) {
  // A file where the cache folder should be stops every write, even one made as root.
  std::filesystem::create_directories(temp / "cache");
  writeText(temp / "cache/quillmar", "in the way");
  store.merge(trickyPoints, 400);
  EXPECT_EQ(store.loadPointTable().points(), trickyPoints);
  EXPECT_EQ(readText(temp / "cache/quillmar"), "in the way");
  EXPECT_EQ(plain.loadPoints(), trickyPoints);
}

TEST_F(PointIndexTest, NoDataJsonNeedsNoIndex) {
  EXPECT_TRUE(store.loadPointTable().empty());
  EXPECT_FALSE(std::filesystem::exists(indexFile));
}

TEST_F(PointIndexTest, AMergeOfATextThatIsNotUtf8LeavesNoIndexForIt) {
  store.merge(trickyPoints, 400);
  store.merge({point("2025-03-13", "bad \xff text", Metric::users, 1)}, 400);
  // The JSON reader refuses the file, and so must the index.
  EXPECT_FALSE(indexed());
  EXPECT_THROW(store.loadPointTable(), FileFormatError);
}

// Images that are whole and sealed but hold numbers that lead outside the image are refused
// when read; a table no read of JSON makes is refused when written, so no reader meets one.
TEST(PointIndexImage, RefusesWhatLeadsOutsideTheImageAndWritesNoTableAReadWouldNotMake) {
  const PointTable table(trickyPoints);
  const DataDigest data{.length = 17, .low = 1, .high = 2};
  const std::vector<PointSpan> spans = someSpans(table, 17);
  const std::string good = PointIndex::encode(table, spans, {.digest = data});
  const IndexedPoints decoded = PointIndex::decode(good, data);
  expectSameTable(decoded.table, table);
  EXPECT_EQ(decoded.spans, spans);
  EXPECT_THROW(PointIndex::decode(good, {.length = 17, .low = 1, .high = 3}), DecodeError);

  const std::size_t rows = 136;
  const std::size_t spanBytes = rows + table.size() * sizeof(PointTable::Row);
  const std::size_t ends = spanBytes + table.size() * sizeof(PointSpan);
  const std::size_t texts = ends + table.textCount() * 4;
  const DaySums sums = DaySums::of(table);
  const std::size_t groups = good.size() - sums.groups.size() * 16 - sums.days.size() * 12;
  const std::size_t days = good.size() - sums.days.size() * 4;
  std::size_t textsEnd = texts;
  for (std::uint32_t i = 0; i < table.textCount(); ++i) textsEnd += table.text(i).size();
  ASSERT_LT(textsEnd, groups) << "the fixture's texts are followed by padding";
  auto row = [&](std::size_t index, std::size_t field) { return rows + index * 24 + field; };
  enum Refused { whenRead, whenWritten };
  const struct {
    const char* name;
    std::size_t at;
    std::vector<std::uint8_t> bytes;
    Refused refused;
  } cases[] = {
      {"a subject past the texts", row(0, 12), {0xff, 0, 0, 0}, whenRead},
      {"a day of nine digits", row(0, 8), {0x00, 0xe1, 0xf5, 0x05}, whenRead},
      {"a day text past the texts", row(0, 8), {0x00, 0x00, 0x00, 0x80}, whenRead},
      {"a span past the data", spanBytes + 60, {18, 0, 0, 0}, whenRead},
      {"a span ending where it begins", spanBytes + 4, {1, 0, 0, 0}, whenRead},
      {"a span before the one before it", spanBytes + 8, {1, 0, 0, 0}, whenRead},
      {"a text end past the text bytes", ends, {0xff, 0xff, 0, 0}, whenRead},
      {"text ends going back", ends + 4, {0, 0, 0, 0}, whenRead},
      {"padding that is not zero", groups - 1, {1}, whenRead},
      {"a day-sum group of a subject past the texts", groups + 4, {0xff, 0xff, 0, 0}, whenRead},
      {"a day-sum group of an unknown metric", groups, {0x0f}, whenRead},
      {"day sums past their days", groups + 12, {0xff, 0xff, 0xff, 0x7f}, whenRead},
      {"a day sum of a day text past the texts", days, {0, 0, 0, 0x80}, whenRead},
      {"a day sum of a day of nine digits", days, {0x00, 0xe1, 0xf5, 0x05}, whenRead},
      {"a text numbered out of order", row(0, 12), {1, 0, 0, 0}, whenWritten},
      {"a value that is not a number", row(0, 0), {0, 0, 0, 0, 0, 0, 0xf8, 0x7f}, whenWritten},
      {"a text that is not UTF-8", texts, {0xff}, whenWritten},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image = good;
    std::memcpy(image.data() + c.at, c.bytes.data(), c.bytes.size());
    PointIndex::reseal(image);
    if (c.refused == whenRead) {
      EXPECT_THROW(PointIndex::decode(image, data), DecodeError);
      continue;
    }
    const IndexedPoints read = PointIndex::decode(image, data);
    EXPECT_THROW(PointIndex::encode(read.table, read.spans, {.digest = data}), DecodeError);
  }
  // No image is written for a data.json of 4 GB or more (its spans would not fit), so none is
  // read for one either (found by the fuzzer).
  const PointTable none;
  std::string image = PointIndex::encode(none, {}, {.digest = data});
  const std::uint64_t huge = std::uint64_t(1) << 32;
  std::memcpy(image.data() + 32, &huge, sizeof huge);
  PointIndex::reseal(image);
  EXPECT_THROW(PointIndex::decode(image, {.length = huge, .low = 1, .high = 2}), DecodeError);
  EXPECT_THROW(PointIndex::encode(none, {}, {.digest = {.length = huge}}), std::length_error);
}

TEST(PointIndexImage, WritesNoTextHeldTwiceOrDayKeyHeldAsText) {
  // The texts are "2025-3-10x" (a day that is no day key), "ab" and "cd", one after the other.
  const PointTable table(std::vector<DataPoint>{point("2025-3-10x", "ab", Metric::users, 1),
                                                point("2025-01-01", "cd", Metric::users, 2)});
  const DataDigest data{.length = 4};
  const std::vector<PointSpan> spans = someSpans(table, 4);
  const std::string good = PointIndex::encode(table, spans, {.digest = data});
  const std::size_t texts = 136 + 2 * 24 + 2 * 8 + 3 * 4;
  ASSERT_EQ(good.substr(texts, 14), "2025-3-10xabcd");
  EXPECT_NO_THROW(PointIndex::decode(good, data));
  // A character cut in two between "ab" and "cd" leaves the text bytes whole but not the texts.
  for (const char* changed : {"2025-03-10abcd", "2025-3-10xabab",
                              "2025-3-10xa\xc3\xa9"
                              "d"}) {
    SCOPED_TRACE(changed);
    std::string image = good;
    image.replace(texts, 14, changed);
    PointIndex::reseal(image);
    const IndexedPoints read = PointIndex::decode(image, data);
    EXPECT_THROW(PointIndex::encode(read.table, read.spans, {.digest = data}), DecodeError);
  }
}

TEST(PointIndexFile, LivesInTheCacheFolderOncePerWorkspaceFolder) {
  using Env = std::map<std::string, std::string>;
  const std::filesystem::path folder = "/home/ada/.local/share/Quillmar";
  const auto inXdg = PointIndex::defaultFile(folder, Env{{"XDG_CACHE_HOME", "/c"}, {"HOME", "/h"}});
  ASSERT_TRUE(inXdg);
  EXPECT_EQ(inXdg->parent_path(), "/c/quillmar");
  EXPECT_TRUE(inXdg->filename().string().starts_with("points-"));
  EXPECT_EQ(
      PointIndex::defaultFile(folder, Env{{"XDG_CACHE_HOME", "c"}, {"HOME", "/h"}})->parent_path(),
      "/h/.cache/quillmar");
  EXPECT_EQ(PointIndex::defaultFile(folder, Env{{"HOME", "/h"}})->filename(), inXdg->filename());
  EXPECT_EQ(PointIndex::defaultFile(folder.string() + "/", Env{{"HOME", "/h"}})->filename(),
            inXdg->filename());
  EXPECT_NE(PointIndex::defaultFile("/other", Env{{"HOME", "/h"}})->filename(), inXdg->filename());
  EXPECT_FALSE(PointIndex::defaultFile(folder, Env{}));
  EXPECT_FALSE(PointIndex::defaultFile(folder, Env{{"HOME", "relative"}}));
}

}  // namespace
}  // namespace quillmar
