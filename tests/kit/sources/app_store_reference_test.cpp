#include "kit/sources/app_store_reference.h"

#include <gtest/gtest.h>

#include "kit/network/analytics_error.h"

namespace quillmar {
namespace {

TEST(AppStoreReferenceTest, ReadsIdsAndStoreLinks) {
  const struct {
    std::string text;
    AppStoreReference reference;
  } cases[] = {
      {"123456789", {.id = "123456789"}},
      {"  id123456789 \n", {.id = "123456789"}},
      {"https://apps.apple.com/gb/app/tide-tables/id123456789", {"123456789", "gb"}},
      {"https://apps.apple.com/app/id42?platform=iphone", {.id = "42"}},
      {"apps.apple.com/DE/app/x/id7#reviews", {"7", "de"}},
      {"http://itunes.apple.com/us/app/name/id99?mt=8", {"99", "us"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AppStoreReference::parse(c.text), c.reference) << c.text;
}

TEST(AppStoreReferenceTest, RefusesWhatHoldsNoAppleID) {
  for (const char* text :
       {"", "   ", "Tide Tables", "12a", "id", "-5", "https://apps.apple.com/gb/app/tide-tables",
        "https://example.com/app/id123", "https://apps.apple.com.evil/id1",
        "123456789012345678901"}) {
    try {
      AppStoreReference::parse(text);
      ADD_FAILURE() << text;
    } catch (const AnalyticsError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Enter the app's App Store ID (its digits) or a link to its page on "
                "apps.apple.com.");
    }
  }
}

}  // namespace
}  // namespace quillmar
