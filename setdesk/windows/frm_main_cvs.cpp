// The CV list and its editor, and the clipboard menus, of setdesk's main window.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "common/platform/dialogs.h"
#include "common/platform/mod_zwischenablage.h"
#include "common/project/cls_Sets_Coll.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "setdesk/cv_clipboard.h"
#include "setdesk/setdesk_context.h"
#include "setdesk/windows/frm_main.h"

namespace setdesk {

namespace {

// The number a field's text begins with, rounded (0 for an empty text).
double field_number(const QLineEdit* box) { return vb::Val(box->text().toStdString()); }

}  // namespace

// Reloads the CV list for SetID, and each item's UserRole data holds the record id that the other
// handlers pass to DB_Get_CVWert, DB_Del_CVWert and Find_CV_Index. When the connection is not
// active, the list keeps its old rows, but the count label still shows the returned count.
void Frm_Main::Fill_CVs(Long SetID) {
  auto& c = ctx();
  std::vector<List_Entry> entries;
  const Long count = c.DBConn.Fill_CVs_in_Listbox(entries, SetID);
  if (c.DBConn.Connection_Active) {
    // Blocking signals keeps clear() and the new items from firing the list's selection handlers
    // while the list is half filled.
    const QSignalBlocker block(lst_CVs);
    lst_CVs->clear();
    for (const auto& e : entries) {
      auto* item = new QListWidgetItem(QString::fromStdString(e.Text), lst_CVs);
      item->setData(Qt::UserRole, static_cast<qlonglong>(e.Data));
    }
  }
  lab_Anz_CVs->setText(QString::number(count));
}

// Shows the current row's record, read afresh from the database, in the four editor boxes: number,
// value, page high and page low. The focus then goes to the value box with its text selected, so
// typing replaces it. Nothing happens without a current row.
void Frm_Main::lst_CVs_Click() {
  const int row = lst_CVs->currentRow();
  if (row < 0) return;
  const Long id = static_cast<Long>(lst_CVs->item(row)->data(Qt::UserRole).toLongLong());
  const CVWert_Rec rec = ctx().DBConn.DB_Get_CVWert(id);
  txt_cv_nummer->setText(QString::number(rec.CVNr));
  txt_cv_wert->setText(QString::number(rec.CVWert));
  txt_cv_page[0]->setText(QString::number(rec.CVPageHi));
  txt_cv_page[1]->setText(QString::number(rec.CVPageLo));
  focus_value();
}

void Frm_Main::focus_value() {
  txt_cv_wert->setFocus();
  txt_cv_wert->selectAll();
}

void Frm_Main::select_cv_row(int row) {
  lst_CVs->clearSelection();
  lst_CVs->setCurrentRow(row);
}

// Searches row by row for the record id. When no row holds CVID it returns 0, so callers select
// the first row rather than none.
int Frm_Main::Find_CV_Index(Long CVID) const {
  for (int i = 0; i < lst_CVs->count(); ++i)
    if (lst_CVs->item(i)->data(Qt::UserRole).toLongLong() == CVID) return i;
  return 0;
}

void Frm_Main::Store_CV_And_Next() {
  // A CV with nowhere to go is not taken: the fields keep what was typed.
  if (Refused_Without_Set()) return;
  auto& c = ctx();
  CVWert_Rec rec;
  Integer number = 0;
  try {
    // field_number takes the leading number of the text, for example "12" gives 12 and an empty
    // box gives 0.
    number = vb::CInt(field_number(txt_cv_nummer));
    rec.CVNr = number;
    rec.CVWert = vb::CInt(field_number(txt_cv_wert));
    rec.CVPageHi = vb::CByte(field_number(txt_cv_page[0]));
    rec.CVPageLo = vb::CByte(field_number(txt_cv_page[1]));
  } catch (const vb::OverflowError&) {
    return;  // a page above 255 or a number beyond 16 bits stores nothing
  }
  // Page 0/0 becomes page 0/1. Only CVs 257 to 512 keep their typed page, for example CV 300 with
  // page 2/3 keeps it, while CV 29 with page 2/3 is stored with page 0/1.
  if (rec.CVPageHi == 0 && rec.CVPageLo == 0) rec.CVPageLo = 1;
  if (rec.CVNr < 257 || rec.CVNr > 512) {
    rec.CVPageHi = 0;
    rec.CVPageLo = 1;
  }
  // Only CVs 1 to 1024 with a value below 256 are saved and the list reloaded. Other entries are
  // not saved, but the number box still advances below.
  if (rec.CVNr >= 1 && rec.CVNr <= 1024 && rec.CVWert < 256) {
    c.DBConn.DB_Save_CVWert(rec);
    Fill_CVs(0);
  }
  txt_cv_nummer->setText(QString::number(static_cast<int>(number) + 1));
  CVWert_Rec next;
  next.CVPageHi = rec.CVPageHi;
  next.CVPageLo = rec.CVPageLo;
  next.CVNr = vb::ToInteger(static_cast<int>(number) + 1);
  // The next CV is looked up with the page just used, so a run of CVs in 257 to 512 stays on one
  // page. When it is found, its value is shown and its row selected by the CVID the lookup filled
  // in; otherwise the value box shows 0.
  if (!c.DBConn.DB_Find_CVWert(next)) {
    txt_cv_wert->setText("0");
  } else {
    txt_cv_wert->setText(QString::number(next.CVWert));
    select_cv_row(Find_CV_Index(next.CVID));
  }
  focus_value();
}

// Only the old current row is deselected, and the new one is added to the selection, so rows
// selected elsewhere stay selected. Nothing happens on the first row or with no current row.
void Frm_Main::txt_cv_wert_Up() {
  const int row = lst_CVs->currentRow();
  if (row < 1) return;
  lst_CVs->item(row)->setSelected(false);
  lst_CVs->setCurrentRow(row - 1, QItemSelectionModel::Select);
}

void Frm_Main::txt_cv_wert_Down() {
  const int row = lst_CVs->currentRow();
  if (row < 0 || row + 1 >= lst_CVs->count()) return;
  lst_CVs->item(row)->setSelected(false);
  lst_CVs->setCurrentRow(row + 1, QItemSelectionModel::Select);
}

// Deletes every selected row's record, reloads the list and selects the row at the first deleted
// index, clamped to the new last row. For example, deleting rows 4 and 5 of six leaves four rows,
// and row min(4, 3) = 3 is selected.
void Frm_Main::txt_cv_wert_Delete() {
  auto& c = ctx();
  int first = -1;
  for (int i = 0; i < lst_CVs->count(); ++i) {
    QListWidgetItem* item = lst_CVs->item(i);
    if (!item->isSelected()) continue;
    if (first < 0) first = i;
    c.DBConn.DB_Del_CVWert(static_cast<Long>(item->data(Qt::UserRole).toLongLong()));
  }
  Fill_CVs(0);
  if (first >= 0 && lst_CVs->count() > 0) select_cv_row(std::min(first, lst_CVs->count() - 1));
  focus_value();
}

// Event filter for the editor boxes, where true swallows the event. Focus selects all, and in the
// value box a click and the release of Up or Down select all again after the list has moved. Up,
// Down and Delete in the value box act on the list. Enter walks page high, page low, number,
// value, and Enter in any box outside that chain stores the CV.
bool Frm_Main::editor_key(QLineEdit* box, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    box->selectAll();
    return false;
  }
  if (e->type() == QEvent::MouseButtonRelease && box == txt_cv_wert) {
    box->selectAll();
    return false;
  }
  if (e->type() == QEvent::KeyRelease && box == txt_cv_wert) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) box->selectAll();
    return false;
  }
  if (e->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  const int key = k->key();
  if (box == txt_cv_wert && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Delete)) {
    ui::run_guarded([this, key] {
      if (key == Qt::Key_Up) txt_cv_wert_Up();
      if (key == Qt::Key_Down) txt_cv_wert_Down();
      if (key == Qt::Key_Delete) txt_cv_wert_Delete();
    });
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    ui::run_guarded([this, box] {
      QLineEdit* next = box == txt_cv_page[0] ? txt_cv_page[1] : box == txt_cv_page[1] ? txt_cv_nummer
                        : box == txt_cv_nummer ? txt_cv_wert : nullptr;
      if (next) {
        next->setFocus();
        next->selectAll();
      } else {
        Store_CV_And_Next();
      }
    });
    return true;
  }
  // Only digits and Backspace pass; keys that type nothing (arrows, Home, ...) act as usual.
  const QString text = k->text();
  // Any typed text with a character outside '0' to '9' is swallowed, for example '-', '.' or a
  // space. Typing therefore gives only whole numbers of zero or more.
  if (key == Qt::Key_Backspace || text.isEmpty()) return false;
  for (QChar ch : text)
    if (ch < '0' || ch > '9') return true;
  return false;
}

// ---- clipboard ----

void Frm_Main::mnu_copy_Click() {
  // Collects the selected rows' records in list order, each read afresh from the database, and
  // puts them on the clipboard as Form_A text. With no selection the clipboard is left as it was.
  std::vector<CVWert_Rec> cvs;
  for (int i = 0; i < lst_CVs->count(); ++i)
    if (lst_CVs->item(i)->isSelected())
      cvs.push_back(ctx().DBConn.DB_Get_CVWert(static_cast<Long>(lst_CVs->item(i)->data(Qt::UserRole).toLongLong())));
  if (cvs.empty()) return;
  Set_Clipboard_Text(0, Form_A(cvs), true);
}

// Refused without a set, like Store_CV_And_Next, and an empty clipboard does nothing. Each record
// Parse_CV_Paste yields is saved in turn, and the list is reloaded once at the end.
void Frm_Main::mnu_paste_Click() {
  if (Refused_Without_Set()) return;
  const std::string text = Get_Clipboard_Text(0);
  if (text.empty()) return;
  for (CVWert_Rec rec : Parse_CV_Paste(text)) ctx().DBConn.DB_Save_CVWert(rec);
  Fill_CVs(0);
}

namespace {

// Puts the set, read afresh with its CVs, on the clipboard in the given form (an empty text when
// the database has no such set). A set that cannot be read leaves the clipboard as it was: a box
// names the set as the list shows it ("number - name") and the cause.
void set_to_clipboard(Long id, const std::string& list_text, std::string (*form)(const cls_CV_Set&)) {
  auto& c = ctx();
  try {
    // The set collection is refilled for this id, and only its first element is put on the
    // clipboard.
    c.DBConn.Fill_Sets_in_SetObj(c.CVSets_Coll, id);
  } catch (const DB_Error& e) {
    c.dialogs().message(OwnText("setdesk_set_not_copied") + "\nSet " + list_text + "\n" + e.what(), "Achtung",
                        ui::MsgIcon::Exclamation);
    return;
  }
  const auto set = c.CVSets_Coll.Count() > 0 ? *c.CVSets_Coll.begin() : nullptr;
  Set_Clipboard_Text(0, set ? form(*set) : std::string(), true);
}

}  // namespace

void Frm_Main::mnu_cvset_copy_Click() {
  const Long id = Selected_SetID();
  // An id of 0 means no set is selected, and the selected row's text goes to set_to_clipboard only
  // for its error box. The export item below differs only in Form_C.
  if (id != 0) set_to_clipboard(id, lst_sets->currentItem()->text().toStdString(), Form_B);
}

void Frm_Main::mnu_cvset_export_txt_Click() {
  const Long id = Selected_SetID();
  if (id != 0) set_to_clipboard(id, lst_sets->currentItem()->text().toStdString(), Form_C);
}

void Frm_Main::mnu_cvset_paste_Click() {
  if (Refused_Without_Database()) return;
  auto& c = ctx();
  const std::string text = Get_Clipboard_Text(0);
  if (text.empty()) return;
  // All checks run before any step is stored, so a refusal by Refused_Without_Set or
  // Script_Editor_Released leaves the database untouched.
  const std::vector<Paste_Step> steps = Parse_Set_Paste(text);
  // CVs ahead of any set of the text go into the shown set: without one they are refused.
  if (!steps.empty() && steps.front().kind == Paste_Step::Kind::Store_CV && Refused_Without_Set()) return;
  // Pasted sets become current one after the other.
  for (const Paste_Step& step : steps)
    if (step.kind != Paste_Step::Kind::Store_CV && !Script_Editor_Released()) return;
  // Steps run in clipboard order. A set step adds the set with Akt_ResCV, refills the set list and
  // selects its last row. A failed refill ends the paste, and the steps already done stay stored.
  for (Paste_Step step : steps) {
    if (step.kind == Paste_Step::Kind::Store_CV) {
      c.DBConn.DB_Save_CVWert(step.CV);
      continue;
    }
    c.DBConn.DB_Add_CVSet(step.Name, step.Nummer, c.Akt_ResCV);
    if (!refill_sets()) return;
    if (lst_sets->count() > 0) select_set_row(lst_sets->count() - 1);
  }
  Fill_CVs(0);
}

}  // namespace setdesk
