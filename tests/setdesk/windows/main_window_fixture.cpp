/*
 * Each test gets two serial ports that never open. start() makes, loads and shows the main window.
 * TearDown destroys the window before it clears the port source and ends the base fixture.
 */
#include "tests/setdesk/windows/main_window_fixture.h"

#include <QLineEdit>
#include <QListWidget>

namespace sdtest {

void MainWindowTest::SetUp() {
  SetdeskTest::SetUp();
  serial::set_port_source(std::make_shared<Two_Ports>());
}

void MainWindowTest::TearDown() {
  // The window goes first, while the port source and the base fixture's environment still exist,
  // so its destruction can still reach both.
  win_.reset();
  serial::set_port_source(nullptr);
  SetdeskTest::TearDown();
}

setdesk::Frm_Main& MainWindowTest::start() {
  win_ = std::make_unique<setdesk::Frm_Main>();
  win_->Form_Load();
  win_->show();
  return *win_;
}

bool MainWindowTest::quit() { return win_->close(); }

void MainWindowTest::type_enter(QWidget* box, const QString& text) {
  box->setFocus();
  // Selecting a line edit's whole text first makes the typed text replace what the box held
  // instead of adding to it.
  if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
}

QStringList MainWindowTest::items(const QListWidget* list) const {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

}  // namespace sdtest
