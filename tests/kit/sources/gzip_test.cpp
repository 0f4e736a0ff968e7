#include "kit/sources/gzip.h"

#include <gtest/gtest.h>

#include "support/run_tool.h"
#include "support/sales_report_text.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using testing::runTool;

const std::string kReport =
    testing::salesReport({{"1234", "1", "2", "iPhone"}, {"1234", "3", "1", "iPad"}});

// What the gzip tool makes of `text` read from standard input: no file name in the header.
std::string gzipped(const std::string& text) {
  return runTool("gzip", {"-c", "-n"}, text);
}

// A gzip member with the header fields given by `flags` and `fields` (their bytes, in header
// order), around the DEFLATE stream and trailer the gzip tool made for `text`.
std::string withHeader(const std::string& text, unsigned char flags, const std::string& fields) {
  std::string member = gzipped(text);
  member[3] = char(flags);
  member.insert(10, fields);
  return member;
}

void expectFailure(const std::string& data, const std::string& what) {
  try {
    const std::string out = gunzip(data);
    ADD_FAILURE() << what << ": no error, " << out.size() << " bytes out";
  } catch (const DecompressionError& error) {
    EXPECT_FALSE(std::string(error.what()).empty()) << what;
  }
}

TEST(Gunzip, InflatesWhatTheGzipToolMakes) {
  EXPECT_EQ(gunzip(gzipped(kReport)), kReport);
  EXPECT_EQ(gunzip(gzipped("")), "");

  // Compressing a file stores its name in the header (FNAME).
  const testing::TempFolder folder;
  testing::writeText(folder / "S_D_85012345_20240301.txt", kReport);
  const std::string named = runTool("gzip", {"-c", (folder / "S_D_85012345_20240301.txt")});
  ASSERT_EQ(named[3] & 8, 8) << "the gzip tool stored no file name";
  EXPECT_EQ(gunzip(named), kReport);
}

TEST(Gunzip, SkipsEveryOptionalHeaderField) {
  const std::string extra = std::string(
      "\x06\x00"
      "AB\x02\x00xy",
      8);
  const struct {
    const char* name;
    unsigned char flags;
    std::string fields;
  } cases[] = {
      {"FEXTRA", 4, extra},
      {"FEXTRA empty", 4, std::string(2, '\0')},
      {"FNAME", 8, std::string("report.txt\0", 11)},
      {"FCOMMENT", 16, std::string("daily summary\0", 14)},
      {"FHCRC", 2, "\x12\x34"},
      {"all four", 2 | 4 | 8 | 16,
       extra + std::string("r.txt\0", 6) + std::string("note\0", 5) + "\x12\x34"},
      {"FNAME empty", 8, std::string(1, '\0')},
  };
  for (const auto& header : cases) {
    EXPECT_EQ(gunzip(withHeader(kReport, header.flags, header.fields)), kReport) << header.name;
  }
}

TEST(Gunzip, DataThatIsNotGzipComesBackUnchanged) {
  const std::string member = gzipped("x");
  ASSERT_LE(member.size(), 21u);
  for (const std::string& data : {std::string(), kReport, std::string("\x1F\x8B\x08", 3),
                                  member.substr(0, 18),  // 18 bytes: too short to be gzip
                                  "\x1F\x8B\x07" + gzipped(kReport).substr(3),  // not DEFLATE
                                  "\x1F\x8C\x08" + gzipped(kReport).substr(3)}) {
    EXPECT_EQ(gunzip(data), data) << ::testing::PrintToString(data);
  }
}

TEST(Gunzip, AHeaderRunningIntoTheTrailerFails) {
  // 19 bytes: a bare header and the 8-byte trailer leave one byte of stream.
  const std::string bare = std::string("\x1F\x8B\x08", 3) + std::string(16, '\0');
  const struct {
    const char* name;
    unsigned char flags;
    std::string after;  // the bytes after the 10-byte header, trailer included
  } cases[] = {
      {"FEXTRA length past the end", 4, std::string("\xFF\xFF", 2) + std::string(8, 'x')},
      {"FEXTRA length into the trailer", 4, std::string("\x03\x00", 2) + std::string(9, 'x')},
      {"FNAME ended only in the trailer", 8, "name" + std::string(5, 'x') + '\0' + "xx"},
      {"FNAME never ended", 8, std::string(12, 'x')},
      {"FCOMMENT never ended", 16, std::string(12, 'x')},
      {"FHCRC without room", 2, std::string(9, '\0')},
      {"every field", 30, std::string(9, '\0')},
  };
  for (const auto& header : cases) {
    std::string data = bare.substr(0, 10) + header.after;
    data[3] = char(header.flags);
    ASSERT_GT(data.size(), 18u) << header.name;
    expectFailure(data, header.name);
  }
  expectFailure(bare, "one byte of stream");
}

TEST(Gunzip, ACorruptOrShortStreamFails) {
  const std::string member = gzipped(kReport);
  std::string badBlock = member;
  badBlock[10] = char(0xFF);  // block type 3 does not exist
  expectFailure(badBlock, "invalid block type");
  // Cut inside the stream: the last 8 bytes are taken for the trailer, so the stream ends early.
  expectFailure(member.substr(0, member.size() - 20), "stream cut short");
  expectFailure(member.substr(0, member.size() - 8), "trailer missing");
}

TEST(Gunzip, InflatesMembersWrittenOneAfterAnother) {
  EXPECT_EQ(gunzip(gzipped("first half\n") + gzipped("second half\n")),
            "first half\nsecond half\n");
  // Bytes after the last member that start no member are ignored, as the gzip tool does.
  EXPECT_EQ(gunzip(gzipped(kReport) + std::string(12, '\0')), kReport);
}

TEST(Gunzip, RefusesToGrowPastTheLimit) {
  const std::string zeros(1 << 20, '\0');
  const std::string member = gzipped(zeros);
  EXPECT_EQ(gunzip(member, zeros.size() + 1), zeros);
  try {
    gunzip(member, 64 << 10);
    ADD_FAILURE() << "no error";
  } catch (const DecompressionError& error) {
    EXPECT_STREQ(error.what(),
                 "The compressed data would take more than 65536 bytes once decompressed.");
  }
}

}  // namespace
}  // namespace quillmar
