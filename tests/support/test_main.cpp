// One main for every test executable: a QApplication (offscreen under CTest) so that widget,
// serial and timer code runs as in the programs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen screen is a desktop's 1920 x 1080 (its default of 800 x 600 is smaller than
  // the main windows' smallest size).
  QTemporaryDir config_dir;
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && config_dir.isValid()) {
    const QString path = config_dir.filePath("offscreen.json");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
      f.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      f.close();
      qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
    }
  }
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
