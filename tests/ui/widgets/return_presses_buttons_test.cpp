// Return and Enter press the focused button of a window, as Space does, and leave everything
// else to the widget that has the focus.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ui/widgets/return_presses_buttons.h"

namespace quillmar {
namespace {

TEST(ReturnPressesButtonsTest, ReturnPressesTheFocusedButtonOnly) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* push = new QPushButton(QStringLiteral("Add Sites\u2026"));
  auto* tool = new QToolButton;
  auto* disabled = new QPushButton(QStringLiteral("Refresh"));
  disabled->setEnabled(false);
  auto* toggle = new QCheckBox(QStringLiteral("Show the compared period"));
  auto* field = new QLineEdit;
  for (QWidget* each : std::initializer_list<QWidget*>{push, tool, disabled, toggle, field})
    layout->addWidget(each);
  letReturnPressButtons(window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  const struct {
    QAbstractButton* button;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
  } cases[] = {
      {push, Qt::Key_Return, Qt::NoModifier, 1},      {push, Qt::Key_Enter, Qt::KeypadModifier, 1},
      {push, Qt::Key_Return, Qt::ControlModifier, 0}, {tool, Qt::Key_Return, Qt::NoModifier, 1},
      {disabled, Qt::Key_Return, Qt::NoModifier, 0},  {toggle, Qt::Key_Return, Qt::NoModifier, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->text().toStdString() + " " + std::to_string(c.key));
    c.button->setFocus();
    QSignalSpy clicked(c.button, &QAbstractButton::clicked);
    QTest::keyClick(c.button, c.key, c.modifiers);
    EXPECT_EQ(clicked.size(), c.clicks);
  }
  EXPECT_FALSE(toggle->isChecked());
  // A field's Return is its own: no button is pressed for it.
  field->setFocus();
  QSignalSpy pushed(push, &QAbstractButton::clicked);
  QSignalSpy entered(field, &QLineEdit::returnPressed);
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(entered.size(), 1);
  EXPECT_EQ(pushed.size(), 0);
}

}  // namespace
}  // namespace quillmar
