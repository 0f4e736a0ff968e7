#include "kit/workspace/dashboard.h"

namespace quillmar {

const Dashboard& starterDashboard() {
  static const Dashboard dashboard{.id = "main",
                                   .name = "My dashboard",
                                   .widgets = {
                                       {.id = "visitors",
                                        .title = "Visitors, all sites",
                                        .kind = Kind::area,
                                        .metric = Metric::users},
                                       {.id = "downloads",
                                        .title = "App Store downloads",
                                        .kind = Kind::stackedBars,
                                        .metric = Metric::appDownloads,
                                        .breakdown = "platform"},
                                       {.id = "topsites",
                                        .title = "Top sites this month",
                                        .kind = Kind::ranking,
                                        .metric = Metric::users},
                                   }};
  return dashboard;
}

}  // namespace quillmar
