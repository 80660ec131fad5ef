/*
 * Keeps a cab's two side windows behind QPointer, so a window destroyed elsewhere reads as null
 * and is made anew on its next use. Show_Write and Open_Filter create lazily, Close only closes,
 * and Release destroys both, detaching the editor from the cab first.
 */
#include "common/ui/windows/cab_windows.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "common/platform/twips.h"
#include "common/ui/windows/frm_CV_List.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "common/ui/windows/twips_place.h"

namespace ui {

frm_CV_List* Cab_Windows::CV_List() const { return cv_list_.data(); }

frm_TR_Filter* Cab_Windows::Filter() const { return filter_.data(); }

void Cab_Windows::Show_Write(const std::shared_ptr<filter_ui::Filter_Project>& project, QWidget* owner, QWidget* cab,
                             Long cv, Integer value) {
  // Made only when absent; a destroyed list leaves the pointer null, so the next write makes a new
  // one.
  if (!cv_list_) cv_list_ = new frm_CV_List(project, owner);
  cv_list_->show();
  cv_list_->SetPosition(cab);
  cv_list_->Add_Write(cv, value);
}

void Cab_Windows::Open_Filter(const std::function<frm_TR_Filter*()>& make, filter_ui::Filter_Carrier* cab) {
  if (!filter_) filter_ = make();
  // Online is set on every call, not only when the editor is new.
  filter_->Online = vb::True;
  filter_->show();
  filter_->raise();
  filter_->Set_Fahrpult(cab);
}

void Cab_Windows::Close() {
  if (filter_) filter_->close();
  if (cv_list_) cv_list_->close();
}

void Cab_Windows::Release(filter_ui::Filter_Carrier* cab) {
  if (filter_) {
    filter_->Forget_Fahrpult(cab);
    // Deleting clears filter_ itself; deleting a null cv_list_ does nothing.
    delete filter_.data();
  }
  delete cv_list_.data();
}

QTreeWidget* Make_RailCom_List(QWidget* parent, int left, int top, int width, int height, int typ_width,
                               int wert_width) {
  auto* list = make_twips<QTreeWidget>(parent, "ListView1", left, top, width, height);
  list->setColumnCount(2);
  list->setHeaderLabels({"Typ", "Wert"});
  list->setRootIsDecorated(false);
  // Column widths arrive in twips and are converted to pixels.
  list->header()->resizeSection(0, twips::to_px(typ_width));
  list->header()->resizeSection(1, twips::to_px(wert_width));
  list->setFocusPolicy(Qt::NoFocus);
  for (const char* row : {"Speed", "Spannung", "Richtung", "Alarm", "Temperatur", "CV", "Statistik"})
    list->addTopLevelItem(new QTreeWidgetItem({row, "0"}));
  return list;
}

}  // namespace ui
