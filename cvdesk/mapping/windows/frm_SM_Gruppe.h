#pragma once
// frm_SM_Gruppe ("Korva Mapping Gruppe"): the mapping group of one feature and the five PWM groups.
// The dialog edits records of its own, read from the CVs when it opens; closing it writes the
// group and all five PWM groups when something was changed, and asks the feature page to redraw.

#include <QWidget>
#include <array>

#include "common/mapping/mod_sm_gruppen.h"

class SM_Group_Row;
class SM_PWM_Frame;

class frm_SM_Gruppe : public QWidget {
  Q_OBJECT
 public:
  // The feature at FTypIndex of the feature collection names the group.
  explicit frm_SM_Gruppe(Integer ftyp_index, QWidget* parent = nullptr);

  const Integer FTypIndex;
  Integer Gruppe() const { return gruppe_; }
  bool Geaendert() const { return geaendert_; }
  SM_Group_Row* Row = nullptr;
  SM_PWM_Frame* PWM = nullptr;

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Export_SM_Gruppe();

  Integer gruppe_ = 0;
  bool geaendert_ = false;
  bool closed_ = false;
  SM_Gruppe_Rec rec_;
  std::array<SM_Zusatz_Rec, 5> pwm_{};
};
