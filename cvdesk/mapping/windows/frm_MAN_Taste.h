#pragma once
// frm_MAN_Taste (caption "Taste"): the picker of the function key that switches the MAN function,
// 30 buttons F0 to F28 and MAN in 3 columns and 10 rows. The button of CV 157's key is highlighted;
// a click stores the key in CV 157 of the current project at once and refreshes the main window's
// MAN button (its Update_MAN_Button hook). The picker closes as soon as another window becomes the
// active one, and refreshes the MAN button whenever it closes.
//
// CV 157 and the buttons: 1 to 28 are F1 to F28, 29 is F0 (button 0), any other value is MAN
// (button 29).

#include <QWidget>
#include <array>

#include "common/platform/vb.h"

class QPushButton;

class frm_MAN_Taste : public QWidget {
  Q_OBJECT
 public:
  explicit frm_MAN_Taste(QWidget* parent = nullptr);

  std::array<QPushButton*, 30> cmd_Taste{};

  // The selected button (0 to 29).
  int Selected() const { return selected_; }
  void cmd_Taste_Click(int i);

  static int Button_Of_CV(int cv);
  static Byte CV_Of_Button(int i);
  static const QColor& Highlight_Colour();

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Select(int i);

  int selected_ = 29;
  bool was_active_ = false;
  QColor normal_;
};

namespace cvdesk {
// Opens the picker without blocking, 1500 twips right of and 6500 twips below the main window's
// top left corner (the MAN button of the mapping page calls it).
void Show_MAN_Taste();
}  // namespace cvdesk
