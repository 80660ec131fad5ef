#pragma once
// The wizard's first page and flashdesk's main window: lists the serial ports, finds the update
// device on them (the shared device search with this page's row texts and log lines), lets the
// user pick a port, and hands over to the file page. Closing it ends the program: the newer device
// is switched back and the settings are written.

#include <QMainWindow>
#include <memory>
#include <vector>

#include "common/link/device_search.h"
#include "common/platform/ticks.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

class frm_Du_Com : public QMainWindow {
  Q_OBJECT
 public:
  explicit frm_Du_Com(QWidget* parent = nullptr);
  ~frm_Du_Com() override;

  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QListWidget* List1 = nullptr;
  QPushButton* Command6 = nullptr;  // next
  QPushButton* Command2 = nullptr;  // exit
  QPushButton* Command3 = nullptr;  // view log
  QPushButton* Command1 = nullptr;  // "Comm Autodetect" (no action)
  QMenu* men_menue = nullptr;
  QAction* men_ende = nullptr;
  QMenu* mnu_sprache = nullptr;
  std::vector<QAction*> mnu_sprachen;
  QMenu* men_h = nullptr;
  QAction* men_hilfe = nullptr;
  QAction* men_log = nullptr;
  QAction* men_info = nullptr;

  devlink::DeviceSearch& search() { return *search_; }
  ticks::Timer& timer2() { return timer2_; }
  bool Search_Running = false;

  void Form_Load();
  void Load_Texts();
  void Fill_Language_Menu();
  void Timer2_Timer();
  void Search_Comm();
  void List1_Click(int row);
  void Command6_Click();
  void mnu_sprachen_Click(int index);
  void men_ende_Click();
  // Switches the periodic port listing on or off.
  void Timer2_Enable(bool on);
  bool unloading() const { return unloading_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void mirror_search();
  void Form_Unload();
  std::unique_ptr<devlink::DeviceSearch> search_;
  ticks::Timer timer2_;
  bool loaded_ = false;
  bool unloading_ = false;
  bool mirroring_ = false;
};
