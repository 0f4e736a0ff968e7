#include "kit/workspace/snapshot.h"

#include "kit/workspace/breakdown.h"

namespace quillmar {

bool snapshotCarries(std::optional<std::string_view> breakdown) {
  if (!breakdown) return true;
  return breakdown->starts_with(Breakdown::page) || breakdown->starts_with(Breakdown::platform) ||
         *breakdown == Breakdown::ratingAverage || *breakdown == Breakdown::ratingCount;
}

}  // namespace quillmar
