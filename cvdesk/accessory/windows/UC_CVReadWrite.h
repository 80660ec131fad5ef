#pragma once
// The panel that programs one CV of an accessory decoder on the main: a CV number box (1 to 1024),
// a value box (0 to 255), "Schreiben" and "Lesen". The panel keeps the boxes in order (key filters,
// clamps, an empty value after every change of the number) and reports the two buttons; its host
// decides what goes out. Enter in the value box writes; Up and Down there step the CV number.
// "Lesen" shows only with the ExtendedCab setting.

#include <QGroupBox>
#include <functional>

#include "common/platform/vb.h"

class QLabel;
class QLineEdit;
class QPushButton;

class UC_CVReadWrite : public QGroupBox {
  Q_OBJECT
 public:
  explicit UC_CVReadWrite(QWidget* parent = nullptr);

  QLabel* lab_cv = nullptr;
  QLabel* lab_wert = nullptr;
  QLineEdit* txt_cv = nullptr;
  QLineEdit* txt_wert = nullptr;
  QPushButton* cmd_schreiben = nullptr;
  QPushButton* cmd_lesen = nullptr;

  // Write request (the write button or Enter in the value box) and read request; nothing checked.
  std::function<void(Long cv, Integer wert)> ProgCV;
  std::function<void(Long cv)> ReadCV;

  void SetCVWert(Integer value);
  void ClearCVWert();

  Long CV_Nummer() const { return cv_; }
  Integer CV_Wert() const { return wert_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void txt_cv_Change();
  void txt_wert_Change();
  void Write();
  Long cv_ = 1;
  Integer wert_ = 0;
  bool updating_ = false;
};
