#pragma once
// The update window "Software Update": checks the update server for a newer sounddesk once per
// opening (on its first activation), lists each step and offers the update or the setup for
// download. Its button stays disabled while the check runs.

#include <QDialog>

#include "sounddesk/device/online_update.h"

class QListWidget;
class QPushButton;

namespace sounddesk {

class frm_down : public QDialog {
  Q_OBJECT
 public:
  explicit frm_down(QWidget* parent = nullptr);

  QListWidget* List1 = nullptr;
  QPushButton* cmd_ende = nullptr;
  bool Check_Pending = true;

  // The first activation of an opening: the check.
  void Form_Activate();

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace sounddesk
