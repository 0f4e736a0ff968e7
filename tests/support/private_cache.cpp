// Every test process keeps what programs cache (the point index) in a temporary folder of its
// own, so that a test binary run by hand, outside scripts/test-env, writes nothing to the
// user's cache folder. Processes the tests start get the environment the test gives them.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateCache {
 public:
  PrivateCache() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillmar-test-cache-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    ::setenv("XDG_CACHE_HOME", path_.c_str(), 1);
  }
  ~PrivateCache() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};

const PrivateCache cache;

}  // namespace
