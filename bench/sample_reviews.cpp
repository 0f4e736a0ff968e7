#include "bench/sample_reviews.h"

#include <array>
#include <random>
#include <string>
#include <string_view>

namespace quillmar::bench {
namespace {

struct Words {
  std::string_view title;
  std::string_view body;
};

// By stars, one to five.
constexpr std::array<std::array<Words, 3>, 5> kWords{{
    {{{"Crashes on launch", "Since the last update it closes as soon as it opens."},
      {"Lost my data", "Everything I entered last week is gone after the sync."},
      {"Unusable", "Freezes on the first screen every time."}}},
    {{{"Subscription is too much", "Nice idea, but the price went up twice this year."},
      {"Slow since the update", "Scrolling stutters and the widget never refreshes."},
      {"Missing basics", "No way to export what I wrote. Please add it."}}},
    {{{"Fine, not great", "Does the job. The new layout takes getting used to."},
      {"Okay", "Good for quick notes, clumsy for anything longer."},
      {"Could be better", "Sync works most days; sometimes it needs a restart."}}},
    {{{"Really useful", "I open it every morning. Dark mode would be lovely."},
      {"Solid app", "Quick, clean and it stays out of the way."},
      {"Nearly perfect", "Only wish the reminders were more flexible."}}},
    {{{"Love it", "Exactly what I was looking for, and the developer answers emails."},
      {"Best in its class", "Tried five others; this is the one I kept."},
      {"Five stars", "Simple, fast, beautiful. Worth every cent."}}},
}};

constexpr std::array<std::string_view, 6> kTerritories{"USA", "GBR", "DEU", "FRA", "JPN", "AUS"};
constexpr std::array<std::string_view, 5> kNicknames{"morningowl", "Kai R.", "pm_notes", "Lena",
                                                     "quietreader"};

}  // namespace

std::vector<CustomerReview> sampleReviews(const StoreApp& app, std::chrono::sys_days today,
                                          std::uint64_t seed) {
  using namespace std::chrono;
  std::mt19937_64 random(seed ^ std::hash<std::string>{}(app.id));
  std::poisson_distribution<int> perDay(1.5);
  std::discrete_distribution<int> stars({4, 4, 8, 30, 54});  // 1 to 5 stars, as stores see them
  std::uniform_int_distribution<int> pick(0, 1 << 20);
  std::vector<CustomerReview> reviews;
  for (int back = 60; back >= 1; --back) {
    const int count = perDay(random) + (back == 12 ? 3 : 0);  // a bad release day
    for (int n = 0; n < count; ++n) {
      const int rating = back == 12 ? 1 : stars(random) + 1;
      const Words& words = kWords[std::size_t(rating - 1)][std::size_t(pick(random) % 3)];
      const int minute = pick(random) % (24 * 60);
      reviews.push_back(
          {.id = app.id + "-" + std::to_string(back) + "-" + std::to_string(n),
           .appID = app.id,
           .rating = rating,
           .title = std::string(words.title),
           .body = std::string(words.body),
           .nickname = std::string(kNicknames[std::size_t(pick(random)) % kNicknames.size()]),
           .created = Timestamp(today - days{back}) + minutes{minute},
           .territory = std::string(kTerritories[std::size_t(pick(random)) % kTerritories.size()]),
           .version = back > 30 ? "2.3" : "2.4"});
    }
  }
  return reviews;
}

}  // namespace quillmar::bench
