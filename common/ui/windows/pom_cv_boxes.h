#pragma once
// The CV number and value boxes of a cab's programming on the main, shared by cvdesk's cab and
// sounddesk's device console. The number box keeps 1 to 1024 and fills the value box with the
// project's value of that CV; the value box keeps a plain decimal 0 to 255. Each box rewrites the
// other under Edit_Guard. The object follows its two boxes itself (their text changes, keys and
// focus changes); the window holds it and destroys it before its controls.

#include <QObject>
#include <QString>
#include <functional>

#include "common/platform/vb.h"

class QKeyEvent;
class QLineEdit;

namespace ui {

// A box's number, rounded; a text without a number gives 0.
Long number_of(const QString& text);

class POM_CV_Boxes : public QObject {
 public:
  // context: the window of the boxes (the object's parent); project_value: the project's value of
  // a CV; prog: what Enter in the value box does.
  POM_CV_Boxes(QObject* context, QLineEdit* number, QLineEdit* value, std::function<Integer(Long)> project_value,
               std::function<void()> prog);

  Long CV_Number = 0;
  Integer CV_Value = 0;
  bool Edit_Guard = false;

  void txt_cv_nummer_Change();
  void txt_cv_wert_Change();
  // Arrow Down (+1, up to 1024) and Up (-1, down to 1).
  void Step(int delta);
  // A key in one of the boxes: true when it is consumed (Enter, arrows, anything but digits and
  // Backspace).
  bool Key(QLineEdit* box, const QKeyEvent& key);
  // Focus in selects the whole text; focus out: a number box below 1 gets "1", an empty value
  // box "0".
  void Focus_In(QLineEdit* box);
  void Focus_Out(QLineEdit* box);
  // The write the boxes hold is refused: CV 0, CV 1 with 0 (the short address), an empty box.
  bool Refused() const;
  // o is one of the two boxes.
  bool Holds(const QObject* o) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QLineEdit* number_;
  QLineEdit* value_;
  std::function<Integer(Long)> project_value_;
  std::function<void()> prog_;
};

}  // namespace ui
