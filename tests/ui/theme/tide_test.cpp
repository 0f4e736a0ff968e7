// The theme's colours: palette lookup by colour index (negative ones included) and resolving
// a colour for the light and the dark appearance.

#include <QPalette>

#include <gtest/gtest.h>

#include "ui/theme/tide.h"

namespace quillmar {
namespace {

TEST(TideTest, SiteColorWrapsAroundThePalette) {
  const struct {
    int colorIndex;
    std::size_t entry;
  } cases[] = {{0, 0}, {6, 6}, {7, 0}, {8, 1}, {13, 6}, {-1, 6}, {-7, 0}, {-8, 6}, {-13, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Tide::siteColor(Site{.colorIndex = c.colorIndex}), Tide::palette[c.entry])
        << c.colorIndex;
  }
  EXPECT_EQ(Tide::paletteColor(std::numeric_limits<int>::min()),
            Tide::palette[std::size_t(((std::numeric_limits<int>::min() % 7) + 7) % 7)]);
}

TEST(TideTest, PaletteStartsWithTheAccent) {
  EXPECT_EQ(Tide::palette[0], Tide::accent);
}

TEST(TideTest, ColoursResolveFromTheWindowBackground) {
  QPalette light, dark;
  light.setColor(QPalette::Window, QColor(240, 240, 240));
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  EXPECT_EQ(appearanceOf(light), Appearance::light);
  EXPECT_EQ(appearanceOf(dark), Appearance::dark);
  EXPECT_EQ(Tide::accent.resolve(light), QColor(29, 110, 138));
  EXPECT_EQ(Tide::accent.resolve(dark), QColor(93, 182, 210));
  EXPECT_EQ(Tide::negative.resolve(dark), QColor(0xE5, 0x8A, 0x72));
  const QColor faded = Tide::ink.resolve(light, 0.3);
  EXPECT_EQ(faded.rgb(), QColor(14, 40, 48).rgb());
  EXPECT_NEAR(faded.alphaF(), 0.3, 0.01);
}

}  // namespace
}  // namespace quillmar
