/*
 * Presents the CV list. redraw_cvs rebuilds every row from the project's CV collection, and each
 * row carries the CV's NumStr under kTagRole. Clicks, key moves and check-box changes find the CV
 * through that tag and report it to the owning Cv_Page. The quiet_ flag keeps the list's handlers
 * silent while the presenter changes the list itself. Characters typed into the list reach WndProc
 * through the subclass before the list sees them. Init must run first because it sets owner_ and
 * lvw_.
 */
#include "common/ui/windows/cls_CV_List.h"

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "common/platform/codepage.h"
#include "common/platform/context.h"
#include "common/platform/maker.h"
#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/script/mod_scripts.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/cv_page.h"
#include "common/ui/windows/win_messages.h"

namespace {
// row_of finds a row by comparing this text with the decimal form of a CV number.
constexpr int kTagRole = Qt::UserRole;

// RAII: our own changes of the list raise none of its handlers.
class Quiet {
 public:
  // The old value is kept so that a nested Quiet restores the outer scope's true, not false.
  explicit Quiet(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~Quiet() { flag_ = old_; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// Loco-specific values are shown in red shades, all others in black and grey; a changed CV gets
// the full colour, an unchanged one the lighter shade.
QColor value_colour(bool lokspez, bool changed) {
  if (lokspez) return changed ? QColor(255, 0, 0) : QColor(255, 128, 128);
  return changed ? QColor(0, 0, 0) : QColor(128, 128, 128);
}
}  // namespace

std::string CV_List_Info_Text(cls_CV& cv) {
  // Both bounds are inclusive: CVs 980 and 1019 take the script text.
  if (cv.Num() >= 980 && cv.Num() <= 1019) return Get_ScriptCV_Text(cv.Num(), true);
  return cv.Info();
}

cls_CV_List::cls_CV_List() = default;
cls_CV_List::~cls_CV_List() {
  // lvw_ is a QPointer, so filters are removed only from a list that still exists.
  subclass_.Terminate();
  if (lvw_) {
    lvw_->removeEventFilter(this);
    lvw_->viewport()->removeEventFilter(this);
  }
}

void cls_CV_List::Init(Cv_Page* owner, QTreeWidget* list) {
  owner_ = owner;
  lvw_ = list;
  subclass_.Subclass(list, this);
  // WM_CHAR is taken before the list handles it, so WndProc can redirect the character.
  subclass_.AddMsg(list, winmsg::WM_CHAR, cSubclass::MSG_BEFORE);

  lvw_->setColumnCount(3);
  lvw_->setHeaderLabels({"CV#", "Wert", "Info"});
  lvw_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  lvw_->setColumnWidth(0, twips::to_px(700));
  lvw_->setColumnWidth(1, twips::to_px(600));
  lvw_->setColumnWidth(2, twips::to_px(4100));
  lvw_->setRootIsDecorated(false);
  lvw_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvw_->setUniformRowHeights(true);

  lvw_->installEventFilter(this);
  lvw_->viewport()->installEventFilter(this);
  connect(lvw_, &QTreeWidget::itemChanged, this, ui::guarded([this](QTreeWidgetItem* row, int) {
            if (!quiet_) Item_Check(row);
          }));
  connect(lvw_, &QTreeWidget::currentItemChanged, this, ui::guarded([this](QTreeWidgetItem* row, QTreeWidgetItem*) {
            // A press of the mouse reports its row by the click that follows.
            if (!quiet_ && !mouse_down_ && row) CVListe_ItemClick(row);
          }));
  connect(lvw_, &QTreeWidget::itemClicked, this, ui::guarded([this](QTreeWidgetItem* row, int) {
            if (!quiet_) CVListe_ItemClick(row);
          }));
  connect(lvw_, &QTreeWidget::itemDoubleClicked, this, ui::guarded([this](QTreeWidgetItem*, int) { Double_Click(); }));
}

QTreeWidget* cls_CV_List::list() const { return lvw_; }

bool cls_CV_List::eventFilter(QObject* watched, QEvent* event) {
  // The event's kind first: a list that its page destroys before this presenter still sends its
  // last events (QEvent::Destroy among them) through here when it is no tree widget any more, and
  // only a whole list takes the focus or the mouse.
  const QEvent::Type t = event->type();
  // Only focus on the list itself resets the page's Last_CV_Window to 0.
  if (t == QEvent::FocusIn) {
    if (watched == lvw_) owner_->Last_CV_Window = 0;
  } else if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease) && lvw_ &&
             watched == lvw_->viewport()) {
    if (t == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      // A right press opens the page's pop-up menu at the cursor and is consumed, so the list
      // neither selects a row nor sets mouse_down_.
      if (m->button() == Qt::RightButton) {
        if (QMenu* pop = owner_->mnu_pop_CV) pop->popup(m->globalPosition().toPoint());
        return true;
      }
      mouse_down_ = true;
    } else {
      mouse_down_ = false;
    }
  }
  return QObject::eventFilter(watched, event);
}

void cls_CV_List::WndProc(bool bBefore, bool& bHandled, Long& lReturn, QWidget*, Long uMsg, Long wParam, Long,
                          Long&) {
  if (!bBefore || uMsg != winmsg::WM_CHAR) return;
  QLineEdit* box = nullptr;
  // Codes 65 to 184 go to the filter box and digits 48 to 57 to the value box. For example, 'a'
  // (97) starts a filter and '5' (53) a value. Any other character is left to the list.
  if (wParam >= 65 && wParam <= 184) box = owner_->txt_filter;
  else if (wParam >= 48 && wParam <= 57) box = owner_->txt_cv_wert;
  if (!box) return;
  ui::run_guarded([&] {
    box->setFocus();
    // Pending events, including the focus change, are processed before the text is written.
    QApplication::processEvents();
    // The box's whole text becomes this one character, converted from code page 1252, and the
    // cursor is placed after it.
    box->setText(QString::fromStdString(cp1252::to_utf8(std::string(1, static_cast<char>(wParam)))));
    box->deselect();
    box->setCursorPosition(1);
  });
  // Marked as handled, so the list never receives the character.
  bHandled = true;
  lReturn = 0;
}

void cls_CV_List::paint_row(QTreeWidgetItem* row, cls_CV& cv, bool lokspez_red) {
  // The CV's Aktiv flag is its changed state; it drives both the colour and the check box.
  const bool changed = cv.Aktiv();
  row->setText(1, QString::number(cv.Wert()));
  row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  row->setForeground(1, value_colour(lokspez_red && cv.Lokspez(), changed));
  row->setCheckState(0, changed ? Qt::Checked : Qt::Unchecked);
  row->setText(2, QString::fromStdString(CV_List_Info_Text(cv)));
}

QTreeWidgetItem* cls_CV_List::make_row(cls_CV& cv, bool lokspez_red) {
  auto* row = new QTreeWidgetItem();
  // Column 0 shows NumLvwStr, while the tag keeps NumStr for lookups.
  row->setText(0, QString::fromStdString(cv.NumLvwStr));
  row->setData(0, kTagRole, QString::fromStdString(cv.NumStr));
  // The row is user-checkable, so a click on its box raises itemChanged and reaches Item_Check.
  row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  paint_row(row, cv, lokspez_red);
  return row;
}

void cls_CV_List::RedrawItem(QTreeWidgetItem* row, cls_CV& cv) {
  // Painting sets the check state, which would otherwise raise itemChanged and call Item_Check
  // again.
  Quiet q(quiet_);
  paint_row(row, cv, true);
  // In view mode 2 the row is deleted here, so a caller must not touch it after this call.
  if (!cv.Lokspez() && common_ctx().CVListMode == 2) delete row;
}

QTreeWidgetItem* cls_CV_List::row_of(Long n) const {
  const QString key = QString::number(n);
  for (int i = 0; i < lvw_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lvw_->topLevelItem(i);
    if (row->data(0, kTagRole).toString() == key) return row;
  }
  return nullptr;
}

void cls_CV_List::Redraw_CV(cls_CV& cv) {
  QTreeWidgetItem* sel = lvw_->currentItem();
  // Fast path: the selected row is checked before every row is searched.
  if (sel && sel->isSelected() && sel->data(0, kTagRole).toString().toStdString() == cv.NumStr) {
    RedrawItem(sel, cv);
    return;
  }
  if (QTreeWidgetItem* row = row_of(cv.Num())) {
    RedrawItem(row, cv);
    return;
  }
  // In mode 1 without a filter, a CV that has no row gets one only through a full refill.
  if (Filtertext.empty() && common_ctx().CVListMode == 1) redraw_cvs();
}

Long cls_CV_List::Akt_List_Sel_CV() const {
  QTreeWidgetItem* sel = lvw_->currentItem();
  // A current item that is not selected counts as no selection.
  if (!sel || !sel->isSelected()) return 0;
  return sel->data(0, kTagRole).toString().toInt();
}

void cls_CV_List::select_row(QTreeWidgetItem* row) {
  // Quiet keeps the selection change from raising CVListe_ItemClick; Selected_Down and Selected_Up
  // call it explicitly afterwards.
  Quiet q(quiet_);
  lvw_->setCurrentItem(row);
  row->setSelected(true);
  lvw_->scrollToItem(row);
}

void cls_CV_List::Sel_CV_in_List(Long n) {
  if (QTreeWidgetItem* row = row_of(n)) select_row(row);
}

void cls_CV_List::Selected_Down() {
  QTreeWidgetItem* cur = lvw_->currentItem();
  if (!cur) return;
  const int i = lvw_->indexOfTopLevelItem(cur);
  // On the last row nothing happens; Selected_Up does the same on the first row.
  if (i < 0 || i + 1 >= lvw_->topLevelItemCount()) return;
  QTreeWidgetItem* next = lvw_->topLevelItem(i + 1);
  select_row(next);
  CVListe_ItemClick(next);
}

void cls_CV_List::Selected_Up() {
  QTreeWidgetItem* cur = lvw_->currentItem();
  if (!cur) return;
  const int i = lvw_->indexOfTopLevelItem(cur);
  if (i <= 0) return;
  QTreeWidgetItem* prev = lvw_->topLevelItem(i - 1);
  select_row(prev);
  CVListe_ItemClick(prev);
}

void cls_CV_List::CVListe_ItemClick(QTreeWidgetItem* row) {
  // Any error ends the handling without a message.
  try {
    cls_project& p = Akt_Project();
    auto cv = p.CVC.Item(row->data(0, kTagRole).toString().toStdString());
    if (owner_->Row_Click_Makes_Record) p.CVW.Get_Obj(cv->Num());
    owner_->Akt_Sel_CV_Change(cv, true, false);
    const Long n = owner_->Akt_Sel_CVobj ? owner_->Akt_Sel_CVobj->Num() : 0;
    // The first column widens with the selected CV's number: 1 to 899 gives 700 twips, 900 to 9999
    // gives 800, and anything else (0, or an indexed number above 9999) gives 1400.
    const int width = n >= 1 && n <= 899 ? 700 : (n >= 900 && n <= 9999 ? 800 : 1400);
    lvw_->setColumnWidth(0, twips::to_px(width));
  } catch (const std::exception&) {
  }
}

void cls_CV_List::Item_Check(QTreeWidgetItem* row) {
  if (owner_->Item_Check_Hint) owner_->Item_Check_Hint();
  auto cv = Akt_Project().CVC.Item(row->data(0, kTagRole).toString().toStdString());
  // CV 8 can never be marked changed: its box is reset quietly, so set_Aktiv then receives false.
  if (cv->Num() == 8) {
    Quiet q(quiet_);
    row->setCheckState(0, Qt::Unchecked);
  }
  cv->set_Aktiv(row->checkState(0) == Qt::Checked);
  owner_->Akt_Sel_CV_Change(cv, true, true);
  // The row is redrawn only while it is still the one row_of finds for this CV.
  if (row_of(cv->Num()) == row) RedrawItem(row, *cv);
}

void cls_CV_List::Double_Click() {
  const long long n = owner_->Akt_Sel_CV;
  // The manufacturer page is computed in long long. For an ID of 1 the filter range below is 66049
  // to 66072.
  const long long page = static_cast<long long>(NMRA_Manufacturer_ID) * 65536;
  // CVs 430 to 512 and 800 to 811 open the function-mapping editor; the page's CVs 513 to 536 open
  // the audio-filter editor; any other double-click does nothing.
  if ((n >= 430 && n <= 512) || (n >= 800 && n <= 811)) emit OpenSMapp();
  else if (n >= page + 513 && n <= page + 536) emit OpenFilter();
}

void cls_CV_List::redraw_cvs() {
  auto& c = common_ctx();
  // Without a current lokset the list is left as it is.
  if (!c.AktLokset) return;
  cls_project& p = Akt_Project();
  // Loco-specific CVs are shown red only when the project holds at least two locos.
  const bool two_locos = p.Loksets.AnzLoks() >= 2;
  const Long selected = owner_->Akt_Sel_CV;
  const QString filter = QString::fromStdString(Filtertext);

  // Without a filter the view mode decides: mode 1 shows changed CVs, mode 2 loco-specific ones,
  // and any other mode all. With a filter the mode is ignored: a CV shows when its info contains
  // the filter text, its NumStr equals it exactly, or, up to CV 1024, one of its eight bit texts
  // contains it. Text matches ignore case.
  auto shown = [&](cls_CV& cv) {
    if (filter.isEmpty()) {
      if (c.CVListMode == 1) return cv.Aktiv();
      if (c.CVListMode == 2) return cv.Lokspez();
      return true;
    }
    if (QString::fromStdString(cv.Info()).contains(filter, Qt::CaseInsensitive)) return true;
    if (Filtertext == cv.NumStr) return true;
    if (cv.Num() <= 1024)
      for (Long b = 0; b < 8; ++b)
        if (QString::fromStdString(cv.BitInfo(b)).contains(filter, Qt::CaseInsensitive)) return true;
    return false;
  };

  QTreeWidgetItem* remembered = nullptr;
  {
    Quiet q(quiet_);
    // Signals are blocked and repaints stopped during the refill; all rows are added in one call.
    QSignalBlocker block(lvw_);
    lvw_->setUpdatesEnabled(false);
    lvw_->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(p.CVC.Count()));
    for (auto& cv : p.CVC) {
      // An error in one CV leaves that row out; the refill goes on.
      try {
        if (!shown(*cv)) continue;
        QTreeWidgetItem* row = make_row(*cv, two_locos);
        rows.append(row);
        // The row of the previously selected CV is remembered so the selection survives the
        // refill.
        if (cv->Num() == selected) remembered = row;
      } catch (const std::exception&) {
      }
    }
    lvw_->addTopLevelItems(rows);
    lvw_->setUpdatesEnabled(true);
  }
  // Otherwise the first row is selected; an empty list selects nothing and raises no click.
  QTreeWidgetItem* target = remembered ? remembered : lvw_->topLevelItem(0);
  if (target) {
    select_row(target);
    CVListe_ItemClick(target);
  }
  // Runs after every refill, even when no row was added.
  owner_->Calc_Decoderadresse_from_CV();
}
