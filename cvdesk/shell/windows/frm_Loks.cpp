#include "cvdesk/shell/windows/frm_Loks.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

#include "common/cv/Lokset_Menu.h"
#include "common/cv/cls_Lokset.h"
#include "common/cv/cls_Loksets.h"
#include "common/platform/dialogs.h"
#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/label_edit.h"
#include "common/ui/windows/window_placement.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A whole number written with digits only (a leading sign refused); nullopt otherwise.
std::optional<long> whole_number(const std::string& text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return std::nullopt;
  return std::stol(text);
}

bool in(long n, long lo, long hi) { return n >= lo && n <= hi; }

}  // namespace

frm_Loks::frm_Loks(QWidget* owner, std::function<void(Integer)> select_set)
    : QWidget(owner, Qt::Window), select_set_(std::move(select_set)), owner_(owner) {
  setObjectName("frm_Loks");
  setAttribute(Qt::WA_DeleteOnClose);
  const char* names[3] = {"cmd_add_lokset(0)", "cmd_add_lokset(1)", "cmd_add_lokset(2)"};
  for (int k = 0; k < 3; ++k) {
    cmd_add_lokset[k] = new QPushButton(this);
    cmd_add_lokset[k]->setObjectName(names[k]);
    cmd_add_lokset[k]->setGeometry(twips::to_px(120 + 2520 * k), twips::to_px(120), twips::to_px(2415),
                                   twips::to_px(375));
    connect(cmd_add_lokset[k], &QPushButton::clicked, this, ui::guarded([this, k](bool) { cmd_add_lokset_Click(k); }));
  }
  lvw_loks = new QTreeWidget(this);
  lvw_loks->setObjectName("lvw_loks");
  lvw_loks->setRootIsDecorated(false);
  lvw_loks->setGeometry(twips::to_px(120), twips::to_px(600), twips::to_px(7455), twips::to_px(4455));
  lvw_loks->installEventFilter(this);
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(twips::to_px(120), twips::to_px(5160), twips::to_px(7455), twips::to_px(255));
  resize(twips::to_px(7695), twips::to_px(5535));
  connect(lvw_loks, &QTreeWidget::itemClicked, this, ui::guarded([this](QTreeWidgetItem* item, int) {
            lvw_loks_Click(lvw_loks->indexOfTopLevelItem(item) + 1);
          }));
  Init_Lvw();
  if (owner) {
    mod_monitor::Center_On_Owner_Side(owner, this);
    setWindowIcon(owner->windowIcon());
    move(x(), owner->y());
  }
}

frm_Loks::~frm_Loks() = default;

void frm_Loks::Apply_Texts() {
  for (int k = 0; k < 3; ++k) cmd_add_lokset[k]->setText(qs(Txt(361 + k)));
  Label2->setText(qs(Txt(365)));
  setWindowTitle(qs(Txt(366)));
  lvw_loks->setHeaderLabels({"SetNr", qs(Txt(402)), qs(Txt(495))});
}

void frm_Loks::Init_Lvw() {
  lvw_loks->setColumnCount(3);
  Apply_Texts();
  lvw_loks->header()->setStretchLastSection(false);
  lvw_loks->setColumnWidth(0, twips::to_px(700));
  lvw_loks->setColumnWidth(1, twips::to_px(2000));
  lvw_loks->setColumnWidth(2, twips::to_px(1500));
  objLabelEdit = std::make_unique<LabelEdit>();
  objLabelEdit->Init(this, lvw_loks);
  connect(objLabelEdit.get(), &LabelEdit::TextChanged, this,
          ui::guarded([this](Integer col, Integer row, const std::string&, const std::string& text) {
            objLabelEdit_TextChanged(col, row, text);
          }));
  connect(objLabelEdit.get(), &LabelEdit::EditEnd, this, ui::guarded([this] { objLabelEdit_EditEnd(); }));
  Fill_Lvw();
  if (auto& akt = cvdesk::ctx().AktLokset) Select_Index(akt->Index);
}

void frm_Loks::Add_Lokset_Row(Integer n) {
  const auto set = Akt_Project().Loksets.Item(std::to_string(n));
  std::string kind = "-";
  if (set->Settyp == 0) kind = "Dampfset " + std::to_string(n);
  if (set->Settyp == 1) kind = "Dieselset " + std::to_string(n);
  auto* item = new QTreeWidgetItem(lvw_loks, {QString::number(n), qs(set->Name()), qs(kind)});
  item->setData(0, Qt::UserRole, static_cast<int>(n));
}

void frm_Loks::Fill_Lvw() {
  Integer remembered = Get_Selected_Index();
  {
    const QSignalBlocker block(lvw_loks);
    lvw_loks->clear();
    for (const auto& set : Akt_Project().Loksets) Add_Lokset_Row(set->Setnummer);
  }
  const Integer count = static_cast<Integer>(lvw_loks->topLevelItemCount());
  if (remembered > count) remembered = count;
  Select_Index(remembered);
}

Integer frm_Loks::Get_Selected_Index() const {
  auto* item = lvw_loks->currentItem();
  return item ? static_cast<Integer>(lvw_loks->indexOfTopLevelItem(item) + 1) : 0;
}

Integer frm_Loks::Get_Selected_Setnummer() const {
  auto* item = lvw_loks->currentItem();
  return item ? static_cast<Integer>(item->data(0, Qt::UserRole).toInt()) : 0;
}

void frm_Loks::select_row(Integer i) {
  auto* item = lvw_loks->topLevelItem(i - 1);
  lvw_loks->setCurrentItem(item);
  lvw_loks->scrollToItem(item);
}

void frm_Loks::Select_First_Set() {
  if (lvw_loks->topLevelItemCount() == 0) return;
  select_row(1);
  Apply_Selected_Set();
}

void frm_Loks::Select_Index(Integer i) {
  if (i < 1) return;
  select_row(std::min<Integer>(i, static_cast<Integer>(lvw_loks->topLevelItemCount())));
  Apply_Selected_Set();
}

void frm_Loks::Select_Listitem_by_Setnummer(Integer n) {
  for (int r = 0; r < lvw_loks->topLevelItemCount(); ++r) {
    if (lvw_loks->topLevelItem(r)->data(0, Qt::UserRole).toInt() == n) {
      select_row(static_cast<Integer>(r + 1));
      Apply_Selected_Set();
      return;
    }
  }
}

void frm_Loks::Select_Listitem_by_Setnummer_extern() {
  const auto& akt = cvdesk::ctx().AktLokset;
  if (!akt) return;
  for (int r = 0; r < lvw_loks->topLevelItemCount(); ++r) {
    if (lvw_loks->topLevelItem(r)->data(0, Qt::UserRole).toInt() == akt->Setnummer) {
      select_row(static_cast<Integer>(r + 1));
      return;
    }
  }
}

void frm_Loks::Apply_Selected_Set() {
  const Integer i = Get_Selected_Index();
  if (i == 0) return;
  if (select_set_) select_set_(static_cast<Integer>(i - 1));
}

void frm_Loks::RedrawSets() {
  Fill_Lvw();
  Select_First_Set();
}

void frm_Loks::lvw_loks_Click(int row) {
  if (objLabelEdit && objLabelEdit->EditAktiv()) return;
  auto* item = lvw_loks->topLevelItem(row - 1);
  if (!item) return;
  const auto& akt = cvdesk::ctx().AktLokset;
  if (!akt || item->data(0, Qt::UserRole).toInt() != akt->Setnummer) Apply_Selected_Set();
}

void frm_Loks::cmd_add_lokset_Click(int kind) {
  auto& sets = Akt_Project().Loksets;
  const Integer n = sets.Get_New_Setnum(kind);
  if (n == 0) return;
  auto set = sets.Get_Obj(n);
  set->Settyp = kind;
  if (kind == 0) set->Soundablauf = 1;
  if (kind == 1) set->Soundablauf = 101;
  Fill_Lvw();
  Select_Listitem_by_Setnummer(n);
  cvdesk::ctx().Project_Modified = true;
}

void frm_Loks::lvw_loks_KeyDown(int key) {
  if (key != Qt::Key_Delete) return;
  auto& sets = Akt_Project().Loksets;
  const Integer n = Get_Selected_Setnummer();
  if (sets.Count() < 2 || !sets.Exists_Lokset(n)) return;
  std::string question = OwnText("loks_delete_question");
  if (const auto at = question.find("%1"); at != std::string::npos) question.replace(at, 2, std::to_string(n));
  const auto answer = cvdesk::ctx().dialogs().message(question, OwnText("loks_delete_title"), ui::MsgIcon::Question,
                                                      ui::MsgButtons::YesNo);
  if (answer == ui::MsgResult::No) return;
  sets.Remove_Setnummer(n);
  Fill_Lvw();
  cvdesk::ctx().Project_Modified = true;
}

bool frm_Loks::Try_Change_Setnummer(Integer old_num, const std::string& new_text) {
  auto& sets = Akt_Project().Loksets;
  if (!sets.Exists_Lokset(old_num)) return false;
  const auto parsed = whole_number(new_text);
  // A number that is no whole number from 1 to 255 cannot be stored with the set: refused.
  if (!parsed || !in(*parsed, 1, 255)) return false;
  const auto n = static_cast<Integer>(*parsed);
  if (sets.Exists_Lokset(n)) return false;
  bool allowed = false;
  switch (sets.Item(std::to_string(old_num))->Settyp) {
    case 0: allowed = in(n, 1, 32); break;
    case 1: allowed = in(n, 101, 132); break;
    case 2:
      allowed = Akt_Project().CDecoder.Flashtyp() == 4 ? n >= 10 : !in(n, 1, 32) && !in(n, 101, 132);
      break;
    default: break;
  }
  if (!allowed) return false;
  sets.change_Setnummer(old_num, n);
  return true;
}

void frm_Loks::objLabelEdit_TextChanged(Integer col, Integer row, const std::string& text) {
  auto* item = lvw_loks->topLevelItem(row - 1);
  if (!item) return;
  const Integer s = static_cast<Integer>(item->data(0, Qt::UserRole).toInt());
  auto& sets = Akt_Project().Loksets;
  if (!sets.Exists_Lokset(s)) return;
  if (col == 0) {
    if (Try_Change_Setnummer(s, text)) Fill_Lvw();
  } else if (col == 1) {
    sets.Item(std::to_string(s))->set_Name(text);
    item->setText(1, qs(text));
  }
  Update_Lokset_Menu();
  cvdesk::ctx().Project_Modified = true;
}

void frm_Loks::objLabelEdit_EditEnd() {
  Apply_Selected_Set();
  lvw_loks->setFocus();
}

void frm_Loks::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && objLabelEdit) objLabelEdit->Reset_LastZeile();
  if (e->type() == QEvent::LanguageChange) Apply_Texts();
}

void frm_Loks::closeEvent(QCloseEvent* e) {
  if (!cvdesk::ctx().Prg_Closing) ui::run_guarded([] { Update_Lokset_Menu(); });
  objLabelEdit.reset();
  if (On_Unload) On_Unload();
  QWidget::closeEvent(e);
}

bool frm_Loks::eventFilter(QObject* watched, QEvent* e) {
  if (watched == lvw_loks && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    ui::run_guarded([this] { lvw_loks_KeyDown(Qt::Key_Delete); });
    return true;
  }
  return QWidget::eventFilter(watched, e);
}
