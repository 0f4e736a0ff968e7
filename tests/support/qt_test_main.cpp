// The main of the test suites of Qt code: one QApplication on the offscreen platform (unless
// the caller chose another) with the bundled fonts, then every GoogleTest test.

#include <QApplication>

#include <gtest/gtest.h>

#include "ui/theme/tide_fonts.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  quillmar::Tide::registerFonts();
  return RUN_ALL_TESTS();
}
