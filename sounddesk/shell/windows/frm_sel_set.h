#pragma once
// frm_sel_set: asks, while a project is read, which loco set receives the loco-specific CVs. The
// list shows the names of the steam sets, then of the diesel sets, that are in use; each entry
// stands for its set index (0..31 steam, 32..63 diesel).

#include <QDialog>
#include <vector>

#include "common/platform/vb.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace sounddesk {

class frm_sel_set : public QDialog {
  Q_OBJECT
 public:
  // choices: the set indexes offered, in the list's order.
  frm_sel_set(QWidget* parent, const std::vector<Integer>& choices);

  QLabel* lab_anleitung = nullptr;
  QComboBox* combo_Loks = nullptr;
  QPushButton* cmd_ok = nullptr;
  // The set index of the selected entry; the first choice when nothing is selected, 0 without any.
  Integer set_index() const;

  // Shows the dialog modally and answers its set index.
  static Integer Ask(QWidget* parent, const std::vector<Integer>& choices);

 private:
  std::vector<Integer> set_of_entry_;
};

}  // namespace sounddesk
