#include "kit/workspace/data_point.h"

#include <functional>

namespace quillmar {

std::size_t PointIdentity::Hash::operator()(const PointIdentity& identity) const noexcept {
  const std::hash<std::string_view> hash;
  return hash(identity.subject) * 31 + hash(identity.day) * 7 + std::size_t(identity.metric);
}

}  // namespace quillmar
