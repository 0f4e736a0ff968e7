// The button that opens a menu: its arrow has room of its own after the text, whatever the
// text's length, and it reads to screen readers as a menu button.

#include <QAccessible>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include "ui/widgets/menu_button.h"

namespace quillmar {
namespace {

TEST(MenuButtonTest, TheArrowSitsAfterTheTextAndNeverOnIt) {
  for (const char* text : {"Site", "vs previous period", "vs same weekdays before"}) {
    MenuButton button;
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    button.setMenu(&menu);
    button.setText(QString::fromUtf8(text));
    button.resize(button.sizeHint());
    const QRect label = button.labelRect(), arrow = button.arrowRect();
    EXPECT_GE(label.width(), button.fontMetrics().horizontalAdvance(button.text())) << text;
    EXPECT_FALSE(label.intersects(arrow)) << text;
    EXPECT_TRUE(button.rect().contains(arrow)) << text;

    // The arrow is drawn where it is said to be: its room differs from the empty corner above.
    const QImage image = button.grab().toImage();
    const QColor background = image.pixelColor(button.width() - 1, 0);
    int inked = 0;
    for (int y = arrow.top(); y <= arrow.bottom(); ++y) {
      for (int x = arrow.left(); x <= arrow.right(); ++x)
        inked += image.pixelColor(x, y) != background;
    }
    EXPECT_GT(inked, 0) << text;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->role(), QAccessible::ButtonMenu);
  }
}

}  // namespace
}  // namespace quillmar
