#pragma once
// What a cab window of either program keeps beside it: the "CV changes" list of its writes on the
// main and its own live audio-filter editor, each made on first use and gone with the cab, and the
// fixed rows of its RailCom list.

#include <QPointer>
#include <functional>
#include <memory>

#include "common/platform/vb.h"

class QTreeWidget;
class QWidget;
class frm_CV_List;
class frm_TR_Filter;
namespace filter_ui {
class Filter_Carrier;
class Filter_Project;
}  // namespace filter_ui

namespace ui {

class Cab_Windows {
 public:
  Cab_Windows() = default;
  Cab_Windows(const Cab_Windows&) = delete;
  Cab_Windows& operator=(const Cab_Windows&) = delete;

  frm_CV_List* CV_List() const;
  frm_TR_Filter* Filter() const;

  // A write went out: the list (made with the project and owner when new) is shown beside the cab
  // and takes its line.
  void Show_Write(const std::shared_ptr<filter_ui::Filter_Project>& project, QWidget* owner, QWidget* cab, Long cv,
                  Integer value);
  // Shows the live filter editor (made by make when new) with the cab as its carrier.
  void Open_Filter(const std::function<frm_TR_Filter*()>& make, filter_ui::Filter_Carrier* cab);
  // Closes both windows (the cab is closing).
  void Close();
  // Destroys both windows; the editor forgets the cab first.
  void Release(filter_ui::Filter_Carrier* cab);

 private:
  QPointer<frm_CV_List> cv_list_;
  QPointer<frm_TR_Filter> filter_;
};

// The RailCom list of a cab: columns "Typ" and "Wert" (widths in twips) and the seven rows
// "Speed" .. "Statistik", each "0".
QTreeWidget* Make_RailCom_List(QWidget* parent, int left, int top, int width, int height, int typ_width,
                               int wert_width);

}  // namespace ui
