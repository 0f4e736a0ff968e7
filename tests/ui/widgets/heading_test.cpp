// A screen's heading beside its buttons: a subtitle that wraps to several lines at the width
// left to it is shown whole, under a title that keeps its own height, however long the title.

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "support/label_showing.h"
#include "ui/widgets/heading.h"

namespace quillmar {
namespace {

using testing::labelShowing;

TEST(HeadingTest, AWrappedSubtitleBesideAButtonIsShownWhole) {
  // A long name, cut short in the title, asks for far more width than the heading has.
  const QString title = QStringLiteral("My dashboard ") + QString(87, QLatin1Char('x'));
  const QString subtitle = QStringLiteral(
      "Add widgets with Add Widget\u2026, or ask your agent, for example \u201cadd a chart of "
      "Northwind Docs Extraordinarily Long Name For Testing Layout Extraordinarily Long Name "
      "visitors\u201d.");
  // As a screen lays out its first row: the heading takes the width the button leaves, and the
  // page keeps its parts at the top.
  for (int width : {900, 700, 600, 560, 520, 480, 420, 360, 260}) {
    SCOPED_TRACE(width);
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* top = new QHBoxLayout;
    auto* heading = new Heading(title, subtitle);
    top->addWidget(heading, 1);
    top->addWidget(new QPushButton(QStringLiteral("Add Widget\u2026")), 0, Qt::AlignTop);
    layout->addLayout(top);
    layout->addStretch(1);
    page.resize(width, 600);
    page.show();
    layout->activate();

    QLabel* shown = labelShowing(*heading, subtitle);
    ASSERT_NE(shown, nullptr);
    EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()));
    EXPECT_LE(shown->geometry().bottom(), heading->height() - 1);
    QLabel* named = labelShowing(*heading, title);
    ASSERT_NE(named, nullptr);
    EXPECT_GE(named->height(), named->sizeHint().height());
    EXPECT_LE(named->geometry().bottom(), shown->geometry().top());
  }
}

}  // namespace
}  // namespace quillmar
