#include "kit/refresh/source.h"

#include "kit/refresh/refresher.h"

namespace quillmar {

void Source::Run::keep(const std::string& entry, const std::vector<DataPoint>& points) const {
  try {
    store_.merge(points, Refresher::retentionDays);
  } catch (const std::exception& error) {
    fail(entry, error.what());
    return;
  }
  report_.updated.push_back(entry);
  report_.points += std::int64_t(points.size());
}

void Source::Run::fail(const std::string& entry, const std::string& text) const {
  report_.failed[entry] = text;
}

void Source::Run::fetch(const std::string& entry,
                        const std::function<std::vector<DataPoint>()>& fetch) const {
  std::vector<DataPoint> points;
  try {
    points = fetch();
  } catch (const std::exception& error) {
    fail(entry, error.what());
    return;
  }
  keep(entry, points);
}

}  // namespace quillmar
