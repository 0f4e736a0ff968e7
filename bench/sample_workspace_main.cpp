// sample_workspace FOLDER [--sites N] [--apps M] [--days D] [--seed S] [--origins] [--queries]
//                  [--money] [--reviews]
//
// Fills FOLDER with a generated workspace whose points end yesterday, written through the
// store exactly as a refresh would write them. Point QUILLMAR_WORKSPACE at the folder to open
// it in the application.

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/sample_folder.h"

namespace {

using quillmar::bench::SampleOptions;

int usage() {
  std::fputs(
      "usage: sample_workspace FOLDER [--sites N] [--apps M] [--days D] [--seed S] [--origins] "
      "[--queries] [--money] [--reviews]\n",
      stderr);
  return 2;
}

template <typename Number>
bool readNumber(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc{} && end == text.data() + text.size() && number >= 0;
}

bool readOption(std::string_view name, std::string_view value, SampleOptions& options) {
  if (name == "--sites") return readNumber(value, options.sites);
  if (name == "--apps") return readNumber(value, options.apps);
  if (name == "--days") return readNumber(value, options.days) && options.days > 0;
  if (name == "--seed") return readNumber(value, options.seed);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  SampleOptions options;
  for (int i = 2; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--origins") {
      options.trafficOrigins = true;
    } else if (std::string_view(argv[i]) == "--queries") {
      options.searchQueries = true;
    } else if (std::string_view(argv[i]) == "--money") {
      options.money = true;
    } else if (std::string_view(argv[i]) == "--reviews") {
      options.reviews = true;
    } else if (i + 1 >= argc || !readOption(argv[i], argv[i + 1], options)) {
      return usage();
    } else {
      ++i;
    }
  }

  try {
    quillmar::WorkspaceStore store(argv[1]);
    const quillmar::bench::SampleWorkspace sample =
        quillmar::bench::writeSampleWorkspace(store, options);

    const auto dataBytes = std::filesystem::file_size(store.folder() / "data.json");
    const auto workspaceBytes = std::filesystem::file_size(store.folder() / "workspace.json");
    std::printf(
        "Wrote %zu points in %ju bytes of data.json (%.1f MB) and %ju bytes of "
        "workspace.json to %s\n",
        sample.points.size(), std::uintmax_t(dataBytes), double(dataBytes) / 1e6,
        std::uintmax_t(workspaceBytes), store.folder().c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sample_workspace: %s\n", error.what());
    return 1;
  }
  return 0;
}
