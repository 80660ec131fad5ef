#pragma once
// A setdesk main window started as the program starts it, in the test's home, with a fixed list
// of serial ports.

#include <QTest>
#include <memory>

#include "common/platform/serial_control.h"
#include "setdesk/windows/frm_main.h"
#include "tests/setdesk/setdesk_fixture.h"

namespace sdtest {

// Two ports, one of them the update device; none can be opened.
class Two_Ports : public serial::PortSource {
 public:
  std::vector<serial::PortInfo> list() override {
    return {{"/dev/ttyS0", std::string()}, {"/dev/ttyUSB0", std::string("Korva Lodra")}};
  }
  std::unique_ptr<serial::Endpoint> open(const std::string&, const serial::LineSettings&, serial::OpenError*) override {
    return nullptr;
  }
};

class MainWindowTest : public SetdeskTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes and loads the main window (Form_Load), as the program's start does.
  setdesk::Frm_Main& start();
  // Closes it as the user does; false when the close was refused.
  bool quit();
  setdesk::Frm_Main& w() { return *win_; }
  // Types text into a box and presses Enter in it.
  void type_enter(QWidget* box, const QString& text);
  QStringList items(const class QListWidget* list) const;

 private:
  std::unique_ptr<setdesk::Frm_Main> win_;
};

}  // namespace sdtest
