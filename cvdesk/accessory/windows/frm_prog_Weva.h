#pragma once
// "Weva programmieren": follows a CV-write queue as it drains while the whole image is written,
// and closes itself once the queue is empty. Closing it early keeps the queued writes.

#include <QWidget>

#include "common/platform/ticks.h"
#include "common/platform/vb.h"

class QProgressBar;
namespace dcc { class POM_Queue; }

class frm_prog_Weva : public QWidget {
  Q_OBJECT
 public:
  frm_prog_Weva();
  ~frm_prog_Weva() override;

  QProgressBar* ProgressBar1 = nullptr;
  ticks::Timer Timer1;

  void set_CV_Coll(const dcc::POM_Queue* queue) { queue_ = queue; }
  void Start(Integer maxvalue);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void Timer1_Timer();
  const dcc::POM_Queue* queue_ = nullptr;
  Integer max_ = 0;
};
