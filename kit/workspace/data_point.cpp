#include "kit/workspace/data_point.h"

#include <functional>

namespace quillmar {

std::string PointIdentity::key() const {
  const std::string_view metricName = enumName(metric);
  std::string key;
  key.reserve(subject.size() + day.size() + metricName.size() + 2);
  key.append(subject).append("|").append(day).append("|").append(metricName);
  return key;
}

std::size_t PointIdentity::Hash::operator()(const PointIdentity& identity) const noexcept {
  const std::hash<std::string_view> hash;
  return hash(identity.subject) * 31 + hash(identity.day) * 7 + std::size_t(identity.metric);
}

}  // namespace quillmar

std::size_t std::hash<quillmar::DataPoint>::operator()(
    const quillmar::DataPoint& point) const noexcept {
  std::size_t seed = 0;
  auto mix = [&seed](std::size_t h) {
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  };
  std::hash<std::string> strings;
  mix(strings(point.day));
  mix(strings(point.subject));
  mix(static_cast<std::size_t>(point.metric));
  mix(point.breakdown ? strings(*point.breakdown) : 1);
  mix(point.event ? strings(*point.event) : 2);
  mix(std::hash<double>{}(point.value));
  return seed;
}
