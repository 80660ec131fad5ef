#pragma once
// frm_export_CVs: copies the current project's CVs to the clipboard, the changed ones or all, in
// one of four text formats (common/cv/cv_clip_text.h). Shown without blocking; the export
// button puts the text on the clipboard and closes the window.

#include <QWidget>

class QGroupBox;
class QPushButton;
class QRadioButton;

class frm_export_CVs : public QWidget {
  Q_OBJECT
 public:
  explicit frm_export_CVs(QWidget* parent = nullptr);

  QGroupBox* Frame1 = nullptr;
  QRadioButton* opt_Alle[2] = {};
  QGroupBox* Frame2 = nullptr;
  QRadioButton* opt_format[4] = {};
  QPushButton* cmd_export = nullptr;

  // Texts of the window in the current language.
  void Set_Captions();
  void cmd_export_Click();
};
