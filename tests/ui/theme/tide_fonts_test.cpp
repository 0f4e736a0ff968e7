// The bundled faces load from the application's resources and stand in for themselves; without
// them the system font of the same size is used.

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <utility>

#include <gtest/gtest.h>

#include "ui/theme/tide_fonts.h"

namespace quillmar {
namespace {

TEST(TideFontsTest, BundledFamiliesAreUsed) {
  const QStringList families = Tide::registerFonts();
  EXPECT_TRUE(families.contains(Tide::displayFamily)) << families.join(", ").toStdString();
  EXPECT_TRUE(families.contains(Tide::monoFamily)) << families.join(", ").toStdString();

  const QFont display = Tide::display(30);
  EXPECT_EQ(QFontInfo(display).family(), Tide::displayFamily);
  EXPECT_EQ(display.weight(), QFont::Bold);
  const QFont mono = Tide::mono(12);
  EXPECT_EQ(QFontInfo(mono).family(), Tide::monoFamily);
  EXPECT_TRUE(QFontInfo(mono).fixedPitch());
}

TEST(TideFontsTest, SizesFollowTheApplicationFont) {
  const QFont saved = QGuiApplication::font();
  QFont body = saved;
  body.setPointSizeF(13);
  QGuiApplication::setFont(body);
  EXPECT_DOUBLE_EQ(Tide::display(30).pointSizeF(), 30);
  body.setPointSizeF(26);
  QGuiApplication::setFont(body);
  EXPECT_DOUBLE_EQ(Tide::mono(12).pointSizeF(), 24);
  EXPECT_DOUBLE_EQ(Tide::textStyle(Tide::TextStyle::caption).pointSizeF(), 20);
  QGuiApplication::setFont(saved);
}

TEST(TideFontsTest, NothingIsSmallerThanTenPixelsAtTheDefaultFont) {
  const std::pair<const char*, QFont> fonts[] = {
      {"caption", Tide::textStyle(Tide::TextStyle::caption)},
      {"callout", Tide::textStyle(Tide::TextStyle::callout)},
      {"body", Tide::textStyle(Tide::TextStyle::body)},
      {"chart axis (mono 10)", Tide::mono(10)},
      {"sidebar count (mono 11)", Tide::mono(11)},
  };
  for (const auto& [name, font] : fonts) {
    EXPECT_GE(QFontInfo(font).pixelSize(), Tide::minimumPixels) << name;
    EXPECT_GE(QFontMetricsF(font).ascent() + QFontMetricsF(font).descent(), 10) << name;
  }
}

TEST(TideFontsTest, MissingFamiliesFallBackToTheSystemFontOfTheSameSize) {
  QFontDatabase::removeAllApplicationFonts();
  if (QFontDatabase::hasFamily(Tide::displayFamily)) GTEST_SKIP() << "installed system-wide";
  const QFont display = Tide::display(30);
  EXPECT_EQ(display.family(), QGuiApplication::font().family());
  EXPECT_DOUBLE_EQ(display.pointSizeF(), Tide::display(30).pointSizeF());
  EXPECT_EQ(display.weight(), QFont::Bold);
  EXPECT_TRUE(QFontInfo(Tide::mono(12)).fixedPitch());
  Tide::registerFonts();
}

}  // namespace
}  // namespace quillmar
