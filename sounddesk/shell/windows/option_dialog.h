#pragma once
// A small modal choice: a frame Frame1 with the option buttons opt_typ(0..n-1) and the button
// com_ok. However the window closes (OK, Escape, the close box), Form_Unload runs once with the
// index of the chosen option, -1 when none is chosen.

#include <QDialog>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace sounddesk {

class Option_Dialog : public QDialog {
  Q_OBJECT
 public:
  QGroupBox* Frame1 = nullptr;
  std::vector<QRadioButton*> opt_typ;
  QPushButton* com_ok = nullptr;

  void com_ok_Click();

 protected:
  // Window name, caption, frame caption and option captions; the window sizes itself to them.
  Option_Dialog(const char* name, const std::string& caption, const std::string& frame,
                const std::vector<std::string>& options, QWidget* parent);
  virtual void Form_Unload(Integer chosen) = 0;
  void done(int r) override;

 private:
  bool unloaded_ = false;
};

}  // namespace sounddesk
