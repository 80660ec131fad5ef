#pragma once
// The port-search window: lists the present serial ports, finds the maker's update device on
// them every second while it is open, and lets the user pick a port. The caller sets Autoclose
// (close by itself after the first search cycle), shows the window modally and then reads
// Comport and Lodra_Aktiv from the program context.

#include <QDialog>
#include <functional>
#include <string>

#include "common/link/device_search.h"
#include "common/platform/ticks.h"

class QListWidget;
class QPushButton;

namespace devlink {

// What differs between the programs' search windows.
struct CommWindowStyle {
  std::function<std::string()> caption;       // read at every opening
  std::function<std::string()> wait_text;     // the button until the first cycle ended
  std::string ok_text = "OK";
  std::function<std::string()> present_text;  // line suffix of a present port
  int first_cycle_ms = 100;
  int cycle_ms = 1000;
  SearchOptions search;

  // cvdesk: captions texts 61 and 477, state text 470.
  static CommWindowStyle cvdesk();
};

}  // namespace devlink

class frm_comm : public QDialog {
  Q_OBJECT
 public:
  explicit frm_comm(devlink::CommWindowStyle style = devlink::CommWindowStyle::cvdesk(),
                    QWidget* parent = nullptr);
  ~frm_comm() override;

  bool Autoclose = false;      // close at the end of the first search cycle
  bool Search_Active = false;  // a search cycle runs
  bool Close_Request = false;  // the user asked to close during a cycle

  devlink::DeviceSearch& search() { return search_; }

  QListWidget* List1 = nullptr;
  QPushButton* cmd_ok = nullptr;
  ticks::Timer Timer2;  // the search cycle (follows the virtual clock in tests)

 public slots:
  // One search cycle (the tick of Timer2).
  void Timer2_Timer();
  void cmd_ok_Click();
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Form_Load();
  void sync_list();
  void unload();
  void List1_Click(int row);

  devlink::CommWindowStyle style_;
  devlink::DeviceSearch search_;
  bool syncing_ = false;
};
