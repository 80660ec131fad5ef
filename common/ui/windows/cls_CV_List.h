#pragma once
// cls_CV_List: the presenter of the CV list lvw_cvs (three columns "CV#", "Wert", "Info", a check
// box per row showing the CV's changed flag, the row's tag the CV's NumStr). It fills the list
// from the current project's CV table with the filter text and the view mode, colours the values
// by the CV's state, keeps the selection, reports the selected CV to the CV page, opens the CV
// pop-up menu, and routes characters typed into the list: letters and the codes up to 184 start a
// filter text, digits a value.

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "common/platform/vb.h"
#include "common/ui/windows/csubclass.h"

class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class cls_CV;
class Cv_Page;

class cls_CV_List : public QObject, public iSubclass {
  Q_OBJECT
 public:
  cls_CV_List();
  ~cls_CV_List() override;

  std::string Filtertext;

  // Binds the presenter to its owner page and list, routes the list's typed characters to the
  // presenter before the list sees them, and adds the three columns.
  void Init(Cv_Page* owner, QTreeWidget* list);

  // Value, colour (red colours for every loco-specific CV), check box and info text of one row; in
  // the loco-specific view a row whose CV is no longer loco-specific leaves the list.
  void RedrawItem(QTreeWidgetItem* row, cls_CV& cv);
  // Redraws the row of a CV; in the changed-only view without filter a CV without row refills the
  // list, so a CV that has just become changed shows up.
  void Redraw_CV(cls_CV& cv);
  // CV number in the tag of the selected row, 0 when none is selected.
  Long Akt_List_Sel_CV() const;
  // Selects the row of that CV number and scrolls it into view; no item click follows.
  void Sel_CV_in_List(Long n);
  void Selected_Down();
  void Selected_Up();
  void CVListe_ItemClick(QTreeWidgetItem* row);
  // Refills the list (see the filter rule in the source).
  void redraw_cvs();

  void WndProc(bool bBefore, bool& bHandled, Long& lReturn, QWidget* lng_hWnd, Long uMsg, Long wParam,
               Long lParam, Long& lParamUser) override;

  QTreeWidget* list() const;

 signals:
  // Requests to open the function-mapping editor and the audio-filter editor.
  void OpenSMapp();
  void OpenFilter();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Item_Check(QTreeWidgetItem* row);
  void Double_Click();
  void select_row(QTreeWidgetItem* row);
  QTreeWidgetItem* row_of(Long n) const;
  QTreeWidgetItem* make_row(cls_CV& cv, bool lokspez_red);
  void paint_row(QTreeWidgetItem* row, cls_CV& cv, bool lokspez_red);

  Cv_Page* owner_ = nullptr;
  QPointer<QTreeWidget> lvw_;
  cSubclass subclass_;
  bool quiet_ = false;       // our own selection and item changes raise no handler
  bool mouse_down_ = false;  // a press on the rows is under way (its click reports the row)
};

// Text of the info column for a CV: the script text for CVs 980 to 1019, else the description.
std::string CV_List_Info_Text(cls_CV& cv);
