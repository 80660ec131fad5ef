#pragma once
// The output-state picture: 16 clickable lamps for the light outputs 0 to 15, two groups of eight.
// Each output has an on, a blink and an enabled state; the display mode decides what a click
// changes and which lamp shows: 0 off/on/blinking in turn, 1 steady or blinking, 2 selection,
// 3 on or off. A click on an enabled output raises OutputChanged with its states after the click.
// Group 0 to 1 and output 0 to 7 outside their range throw std::out_of_range.

#include <QWidget>
#include <array>
#include <functional>

#include "common/platform/vb.h"

class QLabel;

class UC_Weva_Outputs2 : public QWidget {
  Q_OBJECT
 public:
  enum class Bild { Leer, On, Blink, Sel, Disabled };

  explicit UC_Weva_Outputs2(QWidget* parent = nullptr);

  std::array<QLabel*, 16> PicOutput{};
  std::array<QLabel*, 16> lab_fa_num{};

  std::function<void(Integer gruppe, Integer ausgang, bool on, bool blinken)> OutputChanged;

  void Set_Mode(Integer mode) { mode_ = mode; }
  Integer Mode() const { return mode_; }
  bool OutEnable(Integer gruppe, Integer ausgang) const;
  void set_OutEnable(Integer gruppe, Integer ausgang, bool enable);
  bool OutValue(Integer gruppe, Integer ausgang) const;
  void set_OutValue(Integer gruppe, Integer ausgang, bool value);
  bool OutBlinken(Integer gruppe, Integer ausgang) const;
  void set_OutBlinken(Integer gruppe, Integer ausgang, bool value);
  void set_OutValueGruppe(Integer gruppe, Integer value);

  // The lamp picture output k shows now.
  Bild Shown(int k) const { return shown_[static_cast<std::size_t>(k)]; }
  // A click on output k as the user makes it.
  void Click(int k);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  static std::size_t index(Integer gruppe, Integer ausgang);
  void Draw(std::size_t k);
  Integer mode_ = 0;
  std::array<bool, 16> on_{}, enabled_{}, blink_{};
  std::array<Bild, 16> shown_{};
};
