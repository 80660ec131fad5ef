#pragma once
// frm_CV_List ("CV-Änderungen"): the CV writes a cab sent on the main, one line each, beside the
// cab. "CV-Wert in Projekt übernehmen" takes each following write into the project at once;
// ticking it later takes the last write only.

#include <QWidget>
#include <memory>

#include "common/platform/vb.h"
#include "common/ui/windows/filter_host.h"

class QCheckBox;
class QListWidget;

class frm_CV_List : public QWidget {
  Q_OBJECT
 public:
  explicit frm_CV_List(std::shared_ptr<filter_ui::Filter_Project> project, const QWidget* main_window = nullptr);

  QListWidget* lst_changed_cvs = nullptr;
  QCheckBox* chk_set_cv = nullptr;

  Long Last_CV = 0;
  Integer Last_Value = 0;
  bool Las_Not_Programmed = false;

  // Same top and height as the owner, beside it.
  void SetPosition(QWidget* owner);
  // A write sent: its line (old value from the project), and the project update when ticked.
  void Add_Write(Long cv, Integer value);
  void chk_set_cv_Click();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  std::shared_ptr<filter_ui::Filter_Project> project_;
};
