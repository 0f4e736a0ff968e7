// What the points of a large workspace take in memory, kept as whole records (a DataPoint each)
// and as the compact table the window and the agent server keep, each with the day sums the
// screens read. Counts the heap the allocator hands out (small blocks and mapped ones alike)
// while each form is built from the same data.json.
//
// points_memory [FOLDER]: the folder's data.json, or a generated sample of 16 sites and 2 apps
// over 400 days (about 16 MB) in a temporary folder.

#include <malloc.h>

#include <cstdio>
#include <exception>

#include "bench/sample_folder.h"
#include "kit/workspace/daily_totals.h"
#include "kit/workspace/point_table.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace quillmar;

std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double megabytes(std::size_t from, std::size_t to) {
  return double(to - from) / 1e6;
}

}  // namespace

int main(int argc, char** argv) try {
  testing::TempFolder temp;
  WorkspaceStore store(argc > 1 ? std::filesystem::path(argv[1]) : temp.path(),
                       bench::benchmarkClock());
  if (argc <= 1) bench::writeSampleWorkspace(store, {.sites = 16, .apps = 2, .days = 400});

  const std::size_t start = heapInUse();
  const std::vector<DataPoint> records = store.loadPoints();
  const std::size_t withRecords = heapInUse();
  const DailyTotals recordSums(records);
  const std::size_t withRecordSums = heapInUse();
  const PointTable table = store.loadPointTable();
  const std::size_t withTable = heapInUse();
  const DailyTotals tableSums(table);
  const std::size_t withTableSums = heapInUse();

  std::printf("data.json: %.1f MB, %zu points\n",
              double(std::filesystem::file_size(store.dataFile())) / 1e6, records.size());
  std::printf("as records: %.1f MB + day sums %.1f MB\n", megabytes(start, withRecords),
              megabytes(withRecords, withRecordSums));
  std::printf("as the table: %.1f MB + day sums %.1f MB\n", megabytes(withRecordSums, withTable),
              megabytes(withTable, withTableSums));
  const double ratio = double(withRecordSums - start) / double(withTableSums - withRecordSums);
  std::printf("the table with its sums takes %.1fx less (target at least 3x): %s\n", ratio,
              ratio >= 3 ? "met" : "MISSED");
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "points_memory: %s\n", error.what());
  return 1;
}
