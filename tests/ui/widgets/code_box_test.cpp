// Text to copy into another program: Tab reaches it after the controls before it, and its text
// can then be selected whole from the keyboard.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ui/widgets/code_box.h"

namespace quillmar {
namespace {

TEST(CodeBoxTest, TabReachesTheTextAndTheKeysSelectIt) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* before = new QPushButton(QStringLiteral("Before"));
  layout->addWidget(before);
  auto* box = new CodeBox(QStringLiteral("quillmar --mcp"));
  layout->addWidget(box);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // The next Tab stop after the button is the box's text.
  QWidget* next = before->nextInFocusChain();
  while (next != before && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  auto* text = qobject_cast<QLabel*>(next);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->parentWidget(), box);

  text->setFocus(Qt::TabFocusReason);
  QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(text->selectedText(), QStringLiteral("quillmar --mcp"));
}

}  // namespace
}  // namespace quillmar
