#include "kit/insights/finding.h"

#include "kit/workspace/enum_names.h"

namespace quillmar {

std::string Finding::key() const {
  // A stop is the same news for as long as it lasts: it is known by the day it began.
  const std::string days =
      kind == ChangeKind::stopped ? period.firstKey() : period.firstKey() + "/" + period.lastKey();
  return subject + "|" + std::string(enumName(metric)) + "|" + std::to_string(int(kind)) + "|" +
         days;
}

}  // namespace quillmar
