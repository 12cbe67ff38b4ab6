// Test main for windows: a QApplication on the offscreen platform, whose windows the plug-in shows
// only when asked to on purpose (ZORVIK_SPELLER_NONINTERACTIVE=0).
#include "support/TestEnv.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testenv::Isolate();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("ZORVIK_SPELLER_NONINTERACTIVE", "0");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
