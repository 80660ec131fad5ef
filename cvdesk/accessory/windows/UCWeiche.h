#pragma once
// One turnout control of the turnout window: a left (red) and a right (green) switch button for
// one output pair, its key labels, its address label and the choice between pair function (the
// two buttons exclude each other) and single function (each button toggles on its own). A button
// shows a filled mark while its state is 1.

#include <QWidget>
#include <array>
#include <functional>

#include "common/platform/vb.h"

class QLabel;
class QPushButton;
class QRadioButton;

class UCWeiche : public QWidget {
  Q_OBJECT
 public:
  explicit UCWeiche(QWidget* parent = nullptr);

  std::array<QPushButton*, 2> cmd_Switch{};
  std::array<QLabel*, 2> lab_seite{};
  std::array<QLabel*, 2> lab_taste{};
  QLabel* lab_adresse = nullptr;
  std::array<QRadioButton*, 2> opt_Funktion{};

  // A button was operated: its index and its new state.
  std::function<void(Integer seite, Integer zustand)> Switched;

  void Change_Adr(Integer adresse);
  Integer Value(Integer i) const { return value_[static_cast<std::size_t>(i & 1)]; }
  void set_Value(Integer i, Integer v);
  void Switch(Integer i);
  Integer UAdress() const { return uadress_; }
  void set_UAdress(Integer u);
  void Switch_Einzel();
  bool Einzel() const { return einzel_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Refresh(Integer i);
  std::array<Integer, 2> value_{};
  Integer uadress_ = 0;
  bool einzel_ = false;
};
