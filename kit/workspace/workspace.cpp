#include "kit/workspace/workspace.h"

#include <algorithm>
#include <iterator>

namespace quillmar {

std::vector<Site> activeSites(const Workspace& workspace) {
  std::vector<Site> sites;
  std::copy_if(workspace.sites.begin(), workspace.sites.end(), std::back_inserter(sites),
               [](const Site& site) { return !site.archived; });
  return sites;
}

}  // namespace quillmar
