// What the window remembers: kept in an INI file under the XDG config folder, read back as
// written, defaults from a missing or damaged file, and nothing at all without a file.

#include "app/window/window_settings.h"

#include <QByteArray>

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quillmar {
namespace {

// The day the settings are read on.
const DayKey today = *DayKey::parse("2025-06-15");

TEST(WindowSettingsTest, TheFileIsUnderTheXdgConfigFolder) {
  testing::TempFolder config;
  const QByteArray before = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
  EXPECT_EQ(WindowSettings::defaultFile().toStdString(),
            (config / "Quillmar/Quillmar.conf").string());
  qputenv("XDG_CONFIG_HOME", before);
}

TEST(WindowSettingsTest, ReadsBackWhatWasWritten) {
  testing::TempFolder folder;
  const QString file = QString::fromStdString((folder / "sub/Quillmar.conf").string());
  WindowSettings settings(file);
  EXPECT_TRUE(settings.geometry().isEmpty());
  EXPECT_EQ(settings.sidebarWidth(), std::nullopt);
  EXPECT_EQ(settings.appearance(), AppearanceChoice::system);

  settings.setGeometry(QByteArray("\x01\x00\xff geometry", 12));
  settings.setSidebarWidth(260);
  settings.setAppearance(AppearanceChoice::dark);
  const WindowSettings again(file);
  EXPECT_EQ(again.geometry(), QByteArray("\x01\x00\xff geometry", 12));
  EXPECT_EQ(again.sidebarWidth(), 260);
  EXPECT_EQ(again.appearance(), AppearanceChoice::dark);
}

TEST(WindowSettingsTest, DamagedValuesGiveTheDefaults) {
  testing::TempFolder folder;
  testing::writeText(folder / "Quillmar.conf",
                     "[window]\nsidebarWidth=wide\n[view]\nappearance=sepia\n\x01\x02 junk\n");
  const WindowSettings settings(QString::fromStdString((folder / "Quillmar.conf").string()));
  EXPECT_EQ(settings.sidebarWidth(), std::nullopt);
  EXPECT_EQ(settings.appearance(), AppearanceChoice::system);
  EXPECT_TRUE(settings.geometry().isEmpty());
}

TEST(WindowSettingsTest, KeepsTheRangeAndItsComparison) {
  testing::TempFolder folder;
  const QString file = QString::fromStdString((folder / "Quillmar.conf").string());
  EXPECT_EQ(WindowSettings(file).rangeChoice(today), RangeChoice{});
  using namespace std::chrono;
  const RangeChoice choices[] = {
      {.days = 90, .custom = std::nullopt, .comparison = Comparison::none},
      {.days = 7,
       .custom = Period{sys_days{2024y / 2 / 1}, sys_days{2024y / 2 / 29}},
       .comparison = Comparison::year},
      {.days = 30, .custom = std::nullopt, .comparison = Comparison::previousWeekdays},
  };
  for (const RangeChoice& choice : choices) {
    WindowSettings(file).setRangeChoice(choice);
    EXPECT_EQ(WindowSettings(file).rangeChoice(today), choice) << choice.days;
  }
}

TEST(WindowSettingsTest, ADamagedRangeKeepsWhatReadsWell) {
  testing::TempFolder folder;
  const auto read = [&](const std::string& view) {
    testing::writeText(folder / "Quillmar.conf", "[view]\n" + view);
    return WindowSettings(QString::fromStdString((folder / "Quillmar.conf").string()))
        .rangeChoice(today);
  };
  using namespace std::chrono;
  // A first day after the last, a day that is no date, a period too long, days out of bounds
  // and a comparison of no known name: each is left out alone.
  EXPECT_EQ(read("rangeDays=7\nrangeFirst=2025-03-10\nrangeLast=2025-03-01\n"),
            (RangeChoice{.days = 7}));
  EXPECT_EQ(read("rangeFirst=2025-02-30\nrangeLast=2025-03-01\ncomparison=year\n"),
            (RangeChoice{.comparison = Comparison::year}));
  EXPECT_EQ(read("rangeFirst=1990-01-01\nrangeLast=2025-03-01\n"), RangeChoice{});
  EXPECT_EQ(read("rangeDays=0\ncomparison=sideways\n"), RangeChoice{});
  EXPECT_EQ(read("rangeDays=99999\nrangeFirst=2025-03-01\nrangeLast=2025-03-01\n"),
            (RangeChoice{.custom = Period{sys_days{2025y / 3 / 1}, sys_days{2025y / 3 / 1}}}));
  // Complete days only: a period that ends today or later is never offered.
  EXPECT_EQ(read("rangeFirst=2025-06-01\nrangeLast=2025-06-14\n"),
            (RangeChoice{.custom = Period{sys_days{2025y / 6 / 1}, sys_days{2025y / 6 / 14}}}));
  EXPECT_EQ(read("rangeDays=7\nrangeFirst=2025-06-01\nrangeLast=2025-06-15\n"),
            (RangeChoice{.days = 7}));
  EXPECT_EQ(read("rangeDays=90\nrangeFirst=2025-07-01\nrangeLast=2025-07-31\n"),
            (RangeChoice{.days = 90}));
}

TEST(WindowSettingsTest, WithoutAFileNothingIsKept) {
  WindowSettings settings;
  settings.setSidebarWidth(300);
  settings.setAppearance(AppearanceChoice::light);
  EXPECT_EQ(settings.sidebarWidth(), std::nullopt);
  EXPECT_EQ(settings.appearance(), AppearanceChoice::system);
}

}  // namespace
}  // namespace quillmar
