/*
 * A window that lists each CV write it is told of as "CVn = old -> new". It programs the write
 * into the project only while the check box is ticked. Add_Write always keeps the last CV and
 * value; when that write was held back, ticking the box later programs it. Resizing keeps the
 * check box 400 twips above the bottom and lets the list fill the height above it.
 */
#include "common/ui/windows/frm_CV_List.h"

#include <QCheckBox>
#include <QListWidget>

#include "common/platform/twips.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"

frm_CV_List::frm_CV_List(std::shared_ptr<filter_ui::Filter_Project> project, const QWidget* main_window)
    : QWidget(nullptr, Qt::Window), project_(std::move(project)) {
  setObjectName("frm_CV_List");
  if (main_window) setWindowIcon(main_window->windowIcon());
  setWindowTitle(QString::fromStdString(Txt(332)));
  lst_changed_cvs = ui::make_twips<QListWidget>(this, "lst_changed_cvs", 60, 60, 3600, 3000);
  ui::Follow_List_End(*lst_changed_cvs);
  chk_set_cv = ui::make_twips<QCheckBox>(this, "chk_set_cv", 60, 3120, 3600, 300);
  chk_set_cv->setText(QString::fromStdString(Txt(331)));
  resize(twips::to_px(3720), twips::to_px(3500));
  connect(chk_set_cv, &QCheckBox::clicked, this, ui::guarded([this](bool) { chk_set_cv_Click(); }));
}

void frm_CV_List::SetPosition(QWidget* owner) {
  if (!owner) return;
  // Keeps its own x and width but takes the owner's top and height before centering on the owner.
  setGeometry(x(), owner->geometry().top(), width(), owner->geometry().height());
  mod_monitor::Center_On_Owner(owner, this);
}

void frm_CV_List::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int h = height();
  chk_set_cv->move(chk_set_cv->x(), h - twips::to_px(400));
  // Clamped at 0 so a window shorter than 700 twips gives no negative list height.
  lst_changed_cvs->resize(lst_changed_cvs->width(), std::max(0, h - twips::to_px(700)));
}

void frm_CV_List::Add_Write(Long cv, Integer value) {
  // Read before any write, so the list line shows the value from before this write.
  const Integer old = project_->Wert(cv);
  lst_changed_cvs->addItem(QString("CV%1 = %2 -> %3").arg(cv).arg(old).arg(value));
  Last_CV = cv;
  Last_Value = value;
  if (chk_set_cv->isChecked()) {
    Las_Not_Programmed = false;
    project_->SetCVWithUndo(cv, value);
  } else {
    Las_Not_Programmed = true;
  }
}

void frm_CV_List::chk_set_cv_Click() {
  // Only the last write held back is programmed; Las_Not_Programmed stops a second tick from
  // repeating it.
  if (chk_set_cv->isChecked() && Las_Not_Programmed) {
    Las_Not_Programmed = false;
    project_->SetCVWithUndo(Last_CV, Last_Value);
  }
}
