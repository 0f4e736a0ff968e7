// The appearance choice: its texts and remembered keys, and the palette each choice gives the
// application (System the platform's, unless the desktop states a preference).

#include "ui/theme/appearance_choice.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace quillmar {
namespace {

constexpr AppearanceChoice allChoices[] = {AppearanceChoice::system, AppearanceChoice::light,
                                           AppearanceChoice::dark};

TEST(AppearanceChoiceTest, TextsAndKeys) {
  QStringList texts;
  for (AppearanceChoice choice : allChoices) {
    texts << appearanceChoiceText(choice);
    EXPECT_EQ(appearanceChoiceFromKey(appearanceChoiceKey(choice)), choice);
  }
  EXPECT_EQ(texts, QStringList({"System", "Light", "Dark"}));
  for (const char* key : {"", "Dark", "purple"}) {
    EXPECT_EQ(appearanceChoiceFromKey(QString::fromLatin1(key)), AppearanceChoice::system) << key;
  }
}

class ApplyAppearanceTest : public ::testing::Test {
 protected:
  void TearDown() override { Tide::applyAppearance(AppearanceChoice::system); }
};

TEST_F(ApplyAppearanceTest, EachChoiceGivesItsPalette) {
  // The offscreen platform's own palette is light.
  const QColor platformWindow = QApplication::palette().color(QPalette::Window);
  const struct {
    AppearanceChoice choice;
    std::optional<Appearance> desktop;
    Appearance expected;
  } cases[] = {
      {AppearanceChoice::dark, std::nullopt, Appearance::dark},
      {AppearanceChoice::system, std::nullopt, Appearance::light},
      {AppearanceChoice::light, Appearance::dark, Appearance::light},
      {AppearanceChoice::system, Appearance::dark, Appearance::dark},
      {AppearanceChoice::dark, Appearance::light, Appearance::dark},
      {AppearanceChoice::system, Appearance::light, Appearance::light},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(appearanceChoiceText(c.choice).toStdString());
    Tide::applyAppearance(c.choice, c.desktop);
    EXPECT_EQ(currentAppearance(), c.expected);
  }
  Tide::applyAppearance(AppearanceChoice::system);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), platformWindow);
}

TEST(AppearancePaletteTest, TextStandsOutInBothPalettes) {
  for (const QPalette& palette : {Tide::lightPalette(), Tide::darkPalette()}) {
    for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      const QColor on = palette.color(QPalette::Active, text);
      const QColor under = palette.color(QPalette::Active, text == QPalette::Text ? QPalette::Base
                                                                                 : QPalette::Window);
      EXPECT_GT(std::abs(on.lightness() - under.lightness()), 120) << int(text);
    }
  }
  EXPECT_EQ(appearanceOf(Tide::lightPalette()), Appearance::light);
  EXPECT_EQ(appearanceOf(Tide::darkPalette()), Appearance::dark);
}

}  // namespace
}  // namespace quillmar
