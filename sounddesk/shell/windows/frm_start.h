#pragma once
// The start menu: five choices, each setting StartMode and closing the dialog; closing it without
// a choice means quit (3). A fixed German dialog.

#include <QDialog>

#include "common/platform/vb.h"

class QPushButton;

namespace sounddesk {

class frm_start : public QDialog {
  Q_OBJECT
 public:
  explicit frm_start(QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void choose(Integer mode);
};

}  // namespace sounddesk
