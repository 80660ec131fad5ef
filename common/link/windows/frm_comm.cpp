/*
 * Port-search window that drives a DeviceSearch on Timer2: each tick runs one Search_Comm cycle,
 * and the search's view callback mirrors its lines and selection into List1. A close asked for
 * while a cycle runs (OK button, Escape, close box) only sets Close_Request, and the tick closes
 * the window once the cycle has ended. Autoclose closes it after the first completed cycle.
 */
#include "common/link/windows/frm_comm.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/platform/context.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"

namespace devlink {

CommWindowStyle CommWindowStyle::cvdesk() {
  CommWindowStyle s;
  // The texts are taken from the text table when the window opens, not when the style is built.
  s.caption = [] { return Txt(61); };
  s.wait_text = [] { return Txt(477); };
  s.present_text = [] { return " - " + Txt(470); };
  return s;
}

}  // namespace devlink

frm_comm::frm_comm(devlink::CommWindowStyle style, QWidget* parent)
    : QDialog(parent), style_(std::move(style)), search_(style_.search) {
  setObjectName("frm_comm");
  List1 = new QListWidget(this);
  List1->setObjectName("List1");
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  cmd_ok = new QPushButton(this);
  cmd_ok->setObjectName("cmd_ok");
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(List1);
  lay->addWidget(cmd_ok);
  resize(330, 380);

  Timer2.set_interval(style_.cycle_ms);
  Timer2.on_timeout = [this] { Timer2_Timer(); };
  connect(cmd_ok, &QPushButton::clicked, this, &frm_comm::cmd_ok_Click);
  connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // While sync_list rebuilds the list, syncing_ keeps item clicks from reaching the search.
    if (!syncing_ && item) List1_Click(List1->row(item));
  });

  search_.on_view_change = [this] { sync_list(); };
  search_.on_cycle_timer = [this](bool on) {
    // A timer request is honoured only while the window is visible; a request to stop always stops
    // it.
    if (on && isVisible()) Timer2.start();
    else if (!on) Timer2.stop();
  };
}

frm_comm::~frm_comm() {
  Timer2.stop();
  // The callbacks are cleared first, so none of them reaches this window after it is destroyed.
  Timer2.on_timeout = nullptr;
  search_.on_view_change = nullptr;
  search_.on_cycle_timer = nullptr;
}

void frm_comm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous shows, such as restoring a minimised window, do not reset the search.
  if (!e->spontaneous()) Form_Load();
}

void frm_comm::Form_Load() {
  if (style_.caption) setWindowTitle(QString::fromStdString(style_.caption()));
  if (style_.wait_text) cmd_ok->setText(QString::fromStdString(style_.wait_text()));
  if (style_.present_text) search_.options().text_present = style_.present_text();
  search_.reset_view();
  Search_Active = false;
  Close_Request = false;
  // The first cycle comes after first_cycle_ms (100 by default); later ticks use cycle_ms.
  Timer2.set_interval(style_.first_cycle_ms);
  Timer2.start();
}

void frm_comm::sync_list() {
  syncing_ = true;
  const auto& lines = search_.lines();
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    QString text = QString::fromStdString(lines[static_cast<std::size_t>(i)]);
    if (i < List1->count()) {
      // Unchanged rows are left as they are; a changed row is replaced in place, and extra rows
      // are removed below.
      if (List1->item(i)->text() != text) {
        delete List1->takeItem(i);
        List1->insertItem(i, text);
      }
    } else {
      List1->addItem(text);
    }
  }
  while (List1->count() > static_cast<int>(lines.size())) delete List1->takeItem(List1->count() - 1);
  int sel = search_.selected();
  if (sel >= 0 && sel < List1->count()) {
    List1->setCurrentRow(sel);
  } else {
    List1->clearSelection();
    List1->setCurrentRow(-1);
  }
  syncing_ = false;
}

void frm_comm::Timer2_Timer() {
  Search_Active = true;
  Timer2.set_interval(style_.cycle_ms);
  // The timer stays stopped during the cycle, so no tick runs inside one; it restarts afterwards.
  Timer2.stop();
  search_.Scan_Active = true;
  search_.Search_Comm();
  search_.Scan_Active = false;
  cmd_ok->setText(QString::fromStdString(style_.ok_text));
  // A close asked for during Search_Comm is carried out only here, once the cycle has ended.
  if (Close_Request) {
    Timer2.stop();
    Search_Active = false;
    unload();
    return;
  }
  Timer2.start();
  Search_Active = false;
  if (Autoclose) unload();
}

void frm_comm::List1_Click(int row) { search_.List1_Click(row); }

void frm_comm::cmd_ok_Click() {
  if (Search_Active) {
    Close_Request = true;
    return;
  }
  Timer2.stop();
  unload();
}

void frm_comm::unload() {
  Timer2.stop();
  done(QDialog::Accepted);
}

void frm_comm::reject() {
  // Escape and the close box follow the same rule as closing the window.
  if (Search_Active) {
    Close_Request = true;
    return;
  }
  Timer2.stop();
  QDialog::reject();
}

void frm_comm::closeEvent(QCloseEvent* e) {
  if (Search_Active) {
    Close_Request = true;
    e->ignore();
    return;
  }
  Timer2.stop();
  QDialog::closeEvent(e);
}
