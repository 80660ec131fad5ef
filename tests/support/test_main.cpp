// One main for every test executable: a QApplication (offscreen under CTest) so that widget,
// serial and timer code runs as in the programs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <optional>

#include "tests/support/window_layout.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen screen is a desktop's 1600 x 1000, the size the layout checks hold the windows
  // to (its default of 800 x 600 is smaller than the main windows' smallest size). A test that
  // checks another screen starts the program again with KORVA_TEST_SCREEN set.
  // Made only when used: a death test's child, which ends with exit and so never removes it,
  // reads the parent's file.
  std::optional<QTemporaryDir> config_dir;
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && config_dir.emplace().isValid()) {
    const QString path = config_dir->filePath("offscreen.json");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
      const QStringList size = QString(testenv::Test_Screen_Size()).split('x');
      f.write(QStringLiteral(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": %1, "height": %2,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                  .arg(size.value(0).toInt())
                  .arg(size.value(1).toInt())
                  .toUtf8());
      f.close();
      qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
    }
  }
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
