/*
 * Shows progress while the CV image is written. Start sets the bar's maximum to the number of
 * queued writes and starts a 100 ms timer. Each tick shows how many writes are done and closes the
 * window once none are left. A missing queue counts as empty.
 */
#include "cvdesk/accessory/windows/frm_prog_Weva.h"

#include <QCloseEvent>
#include <QProgressBar>

#include "common/dcc/cls_POM_CV_coll.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"

frm_prog_Weva::frm_prog_Weva() {
  setObjectName("frm_prog_Weva");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Weva programmieren");
  ProgressBar1 = ui::make_twips<QProgressBar>(this, "ProgressBar1", 240, 240, 4575, 375);
  ProgressBar1->setValue(0);
  ui::place_twips(this, 0, 0, 5055, 855);
  setFixedSize(size());
  Timer1.set_interval(100);
  Timer1.on_timeout = [this] { ui::run_guarded([this] { Timer1_Timer(); }); };
}

frm_prog_Weva::~frm_prog_Weva() { Timer1.stop(); }

void frm_prog_Weva::Start(Integer maxvalue) {
  max_ = maxvalue;
  ProgressBar1->setMaximum(maxvalue);
  Timer1.start();
}

void frm_prog_Weva::Timer1_Timer() {
  const auto left = queue_ ? static_cast<long>(queue_->Count()) : 0L;
  // Done equals max minus left, so with max 40 and 15 left the bar shows 25. It is clamped at 0 in
  // case the queue grows beyond max.
  ProgressBar1->setValue(static_cast<int>(std::max(0L, max_ - left)));
  if (left == 0) close();
}

void frm_prog_Weva::closeEvent(QCloseEvent* e) {
  Timer1.stop();
  // Dropping the queue pointer makes any later tick read zero writes left.
  queue_ = nullptr;
  e->accept();
}
