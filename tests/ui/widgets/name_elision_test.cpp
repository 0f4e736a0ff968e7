// Where long names are cut: at the end as a rule, in the middle among names with a long common
// start; and a label cut short keeps its whole text for the tool tip and screen readers.

#include <QAccessible>

#include <gtest/gtest.h>

#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/name_elision.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

TEST(NameElisionTest, MiddleOnlyAmongNamesWithALongCommonStart) {
  const QStringList sites{"Brightpath Learning",
                          "Brightpath Learning 16",
                          "Brightpath Tours",
                          "Tidewater Tours",
                          "Blog",
                          "Blog"};
  const struct {
    const char* name;
    Qt::TextElideMode expected;
  } cases[] = {
      {"Brightpath Learning", Qt::ElideMiddle},
      {"Brightpath Learning 16", Qt::ElideMiddle},
      {"Brightpath Tours", Qt::ElideMiddle},  // "Brightpath" is ten characters
      {"Tidewater Tours", Qt::ElideRight},
      {"Blog", Qt::ElideRight},  // too short to share a long start, even with its twin
  };
  for (const auto& c : cases) EXPECT_EQ(elisionAmong(c.name, sites), c.expected) << c.name;
  EXPECT_EQ(elisionAmong("Brightpath Learning", {"Brightpath Learning"}), Qt::ElideRight);
  EXPECT_EQ(elisionAmong("Brightpath Learning", {"Brightpath Learning", "Brightpath Learning"}),
            Qt::ElideMiddle);
}

TEST(NameElisionTest, ALabelCutShortKeepsItsWholeText) {
  const QString name = QString(60, 'a') + QStringLiteral(" end");
  ThemedLabel label(name, Tide::textStyle(Tide::TextStyle::body), Tide::ink);
  label.setElideMode(Qt::ElideMiddle);
  EXPECT_LT(label.minimumSizeHint().width(), 80);
  label.resize(120, label.sizeHint().height());
  label.show();
  EXPECT_TRUE(label.shownText().contains(QChar(0x2026)));
  EXPECT_TRUE(label.shownText().endsWith(QStringLiteral("end")));
  EXPECT_EQ(label.toolTip(), name);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), name);
  // Wide enough: whole, and no tool tip to repeat it.
  label.resize(label.sizeHint().width(), label.height());
  EXPECT_EQ(label.shownText(), name);
  EXPECT_TRUE(label.toolTip().isEmpty());

  Heading heading(name, QStringLiteral("subtitle"));
  EXPECT_LT(heading.minimumSizeHint().width(), 120);
  heading.resize(200, heading.sizeHint().height());
  EXPECT_TRUE(heading.shownTitle().endsWith(QChar(0x2026)));
  EXPECT_EQ(heading.title(), name);
}

}  // namespace
}  // namespace quillmar
