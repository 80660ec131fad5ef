#pragma once
// frm_inmapp ("Taste"): the input mapping of one function input k (CV 400 + k). The buttons choose
// the function F0..F28, the direction (both, forward, reverse) and the inversion, or make the
// input the key for driving forward or reverse; every click writes CV 400 + k at once and
// refreshes the main window's input buttons. The window closes when another window is activated.

#include <QColor>
#include <QWidget>
#include <array>
#include <span>

#include "common/platform/vb.h"

class QPushButton;

class frm_inmapp : public QWidget {
  Q_OBJECT
 public:
  explicit frm_inmapp(Integer int_func, QWidget* parent = nullptr);

  const Integer IntFunc;
  std::array<QPushButton*, 29> cmd_Taste{};
  std::array<QPushButton*, 3> cmd_Richtung{};
  std::array<QPushButton*, 2> cmd_Invers{};
  std::array<QPushButton*, 2> cmd_Ribi{};

  void cmd_Taste_Click(int index);
  void cmd_Richtung_Click(int index);
  void cmd_Invers_Click(int index);
  void cmd_Ribi_Click(int index);

  static const QColor& Mark_Color();
  Integer Sel_Taste() const { return sel_taste_; }

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void mark(QPushButton* b, bool on);
  void pick_mode(std::span<QPushButton* const> buttons, Integer& mode, int index);
  void Store_Inmapp();

  Integer sel_taste_ = 0;
  Integer inmapp_wert_ = 0;
  Integer richtung_mode_ = 0;
  Integer invers_mode_ = 0;
  QColor normal_;
  bool was_active_ = false;
};
