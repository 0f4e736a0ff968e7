// A card's title and subtitle stand together at its top, 6 points apart, whether or not a
// control taller than the title stands beside them.

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "support/label_showing.h"
#include "ui/widgets/card.h"

namespace quillmar {
namespace {

using testing::labelShowing;

TEST(CardTest, ATallAccessoryLeavesTheSubtitleUnderTheTitle) {
  for (const bool accessory : {false, true}) {
    SCOPED_TRACE(accessory);
    Card card(QStringLiteral("Notes"), QStringLiteral("Newest first"), new QWidget);
    auto* button = new QPushButton(QStringLiteral("Add Note\u2026"));
    button->setFixedHeight(40);
    if (accessory) card.setAccessory(button);
    card.resize(500, card.sizeHint().height());
    card.show();
    const QLabel* title = labelShowing(card, QStringLiteral("Notes"));
    const QLabel* subtitle = labelShowing(card, QStringLiteral("Newest first"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(title->y(), Card::inset);
    EXPECT_EQ(title->height(), title->sizeHint().height());
    EXPECT_EQ(subtitle->y(), title->geometry().bottom() + 1 + Card::spacing);
    if (accessory) {
      EXPECT_EQ(button->y(), Card::inset);
      EXPECT_GE(card.content()->y(), button->geometry().bottom() + 1 + Card::spacing);
    }
    if (!accessory) delete button;
  }
}

}  // namespace
}  // namespace quillmar
