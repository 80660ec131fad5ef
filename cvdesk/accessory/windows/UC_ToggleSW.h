#pragma once
// A two-position switch with a caption: position 0 (LED) and 1 (lamp). Setting Value from code
// raises nothing; the user's choice raises Changed with the position.

#include <QWidget>
#include <array>
#include <functional>

#include "common/platform/vb.h"

class QLabel;
class QRadioButton;

class UC_ToggleSW : public QWidget {
  Q_OBJECT
 public:
  explicit UC_ToggleSW(QWidget* parent = nullptr);

  QLabel* lab_output = nullptr;
  std::array<QRadioButton*, 2> opt_pos{};
  std::function<void(Integer position)> Changed;

  QString Text() const;
  void set_Text(const QString& text);
  Integer Value() const;
  void set_Value(Integer v);

 private:
  bool busy_ = false;
};
