// The choice lists of sounddesk's main window in the current language, and the layout that follows
// the window's size. The pages are filled by their own areas at different times, so both find
// their controls by object name and pass over the ones a page does not (yet) have.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTabWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/cv_page.h"
#include "sounddesk/shell/main_layout.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {
namespace {

QString list_item(const char* name, int i) { return QString("%1(%2)").arg(name).arg(i); }

std::vector<std::string> db_list() {
  std::vector<std::string> l;
  for (int k = 0; k <= 9; ++k) l.push_back("-" + std::to_string(3 * k) + " dB");
  return l;
}

std::vector<std::string> key_list(int from) {
  std::vector<std::string> l;
  for (int k = from; k <= 28; ++k) l.push_back("F" + std::to_string(k));
  return l;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> servo_list() {
  std::vector<std::string> l = std::vector<std::string>{Txt(93)} + key_list(1);
  for (const char* s : {"", "Tür vorw.", "Tür rückw.", "Fahrt/Stand", "Panto1", "Panto2", "Panto3", "Panto4"})
    l.push_back(*s ? s : Txt(367));
  for (int n = 1; n <= 11; ++n) l.push_back("F" + std::to_string(n) + "-F" + std::to_string(n + 1));
  for (int n = 3; n <= 5; ++n) l.push_back("F" + std::to_string(n) + "-F" + std::to_string(n + 3));
  for (int n = 1; n <= 16; ++n) l.push_back("Event " + std::to_string(n));
  return l;
}

// A list of the main window and how many there are of it (1: one control without index).
struct Combo_Array {
  const char* name;
  int count;
};

const Combo_Array kMainCombos[] = {
    {"Combo_Decoder_Typ", 1}, {"combo_slots", 1},   {"combo_anz_stufen", 1}, {"combo_sets", 1},
    {"Combo_Servo", 8},       {"Combo_Panto", 4},   {"Combo_Panto_Richt", 4}, {"Combo_Typ", 1},
    {"Combo_Speedlimit", 1},  {"Combo_L", 29},      {"Combo_HG_V", 1},        {"Combo_Abl_V", 16},
    {"Combo_Zuf_V", 8},       {"Combo_Reed_V", 4},  {"Combo_CV310", 1},       {"Combo_CV311", 1},
    {"Combo_CV312", 1},       {"Combo_CV313", 1},
};

}  // namespace

std::vector<QComboBox*> Frm_Main::Main_Combos(const char* name, int count) const {
  std::vector<QComboBox*> found;
  if (count == 1) {
    if (auto* c = findChild<QComboBox*>(name)) found.push_back(c);
    return found;
  }
  for (int i = 0; i < count; ++i)
    if (auto* c = findChild<QComboBox*>(list_item(name, i))) found.push_back(c);
  return found;
}

void Frm_Main::Clear_Main_Combos() {
  Event_Lock_Raised lock;  // emptied by code: no list's handler takes it for a choice
  for (const auto& a : kMainCombos)
    for (QComboBox* c : Main_Combos(a.name, a.count)) c->clear();
}

void Frm_Main::Apply_Main_Texts() {
  auto& c = ctx();
  {
    Event_Lock_Raised lock;
    // Each list gets exactly these entries, whatever its page put in before; lists that share one
    // model (the volume steps of pages 1 to 3) get them once.
    std::vector<const QAbstractItemModel*> filled;
    auto fill = [this, &filled](const char* name, int count, const std::vector<std::string>& entries, int selected) {
      for (QComboBox* box : Main_Combos(name, count)) {
        if (std::find(filled.begin(), filled.end(), box->model()) == filled.end()) {
          filled.push_back(box->model());
          box->clear();
          for (const auto& e : entries) box->addItem(QString::fromStdString(e));
        }
        if (selected >= -1) box->setCurrentIndex(selected);
      }
    };
    constexpr int kKeep = -2;  // the list's selection is not set
    const Long flashtyp = Akt_Project().CDecoder.Flashtyp();
    fill("Combo_Decoder_Typ", 1, {"TQ 16 MBit", "TQ 32 MBit", "TR 128 MBit"},
         flashtyp >= 1 && flashtyp <= 3 ? static_cast<int>(flashtyp - 1) : -1);
    // The slot and set lists' change handlers ignore what happens under the "noevent" tag.
    for (const char* name : {"combo_slots", "combo_sets"})
      if (auto* box = findChild<QComboBox*>(name)) ui::set_Tag(box, "noevent");
    fill("combo_slots", 1, {"2", "4", "6", "8", "10", "12", "14", "16"}, 1);
    if (auto* sets = findChild<QComboBox*>("combo_sets")) {
      if (sets->count() == 0) sets->addItem(QString::fromStdString(Txt(409)));
      sets->setCurrentIndex(0);
    }
    for (const char* name : {"combo_slots", "combo_sets"})
      if (auto* box = findChild<QComboBox*>(name)) ui::set_Tag(box, "");
    fill("Combo_Servo", 8, servo_list(), kKeep);
    fill("Combo_Panto", 4, std::vector<std::string>{"-"} + key_list(1) + std::vector<std::string>{"F0", "MAN"}, 0);
    fill("Combo_Panto_Richt", 4, {Txt(345), Txt(368), Txt(369), Txt(348)}, 0);
    fill("Combo_Typ", 1, {"Diesel-hydraulisch", "Diesel-elektrisch", "Diesel-mechanisch"}, kKeep);
    fill("Combo_Speedlimit", 1, {"kein Limit", "Limit CV55", "Limit CV53", "Limit CV51"}, 0);
    fill("Combo_L", 29, db_list(), 0);
    fill("Combo_HG_V", 1, db_list(), 4);
    fill("Combo_Abl_V", 16, db_list(), 4);
    fill("Combo_Zuf_V", 8, db_list(), 4);
    fill("Combo_Reed_V", 4, db_list(), 4);
    // The key lists of CVs 310 to 313 only offer their entries: the CVs' values are the project's.
    fill("Combo_CV310", 1, std::vector<std::string>{Txt(21)} + key_list(0), kKeep);
    fill("Combo_CV311", 1, std::vector<std::string>{Txt(21)} + key_list(0), kKeep);
    fill("Combo_CV312", 1, std::vector<std::string>{Txt(98)} + key_list(1), kKeep);
    fill("Combo_CV313", 1, std::vector<std::string>{Txt(93)} + key_list(1), kKeep);
    for (int i = 0; i < 4; ++i)
      if (auto* chk = findChild<QCheckBox*>(list_item("Combo_Panto_Sound", i))) chk->setChecked(false);
    for (const char* name : {"chk_panto_deakt", "chk_cv313_inv"})
      if (auto* chk = findChild<QCheckBox*>(name)) chk->setChecked(false);
  }
  if (auto* susi = findChild<QAction*>("mnu_flash_susi")) {
    susi->setCheckable(true);
    susi->setChecked(c.SUSI_Soundload_Aktiv);
  }
  if (auto* ext = findChild<QLineEdit*>("txt_Ext_Prog")) ext->setText(QString::fromStdString(c.Ext_Prog));
}

// ---- layout ----

namespace {
QRect twips_rect(const main_layout::Rect& r) {
  return {twips::to_px(r.Left), twips::to_px(r.Top), twips::to_px(r.Width), twips::to_px(r.Height)};
}
main_layout::Rect rect_of(const QWidget* w) {
  const QRect g = w->geometry();
  return {static_cast<Long>(twips::from_px(g.x())), static_cast<Long>(twips::from_px(g.y())),
          static_cast<Long>(twips::from_px(g.width())), static_cast<Long>(twips::from_px(g.height()))};
}
}  // namespace

void Frm_Main::Form_Resize() {
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const main_layout::Size limited = main_layout::Limit_Size(
      {static_cast<Long>(twips::from_px(width())), static_cast<Long>(twips::from_px(height()))});
  const QSize px(twips::to_px(limited.W), twips::to_px(limited.H));
  if (size() != px) resize(px);

  // Every named control of the layout that this window has, read, laid out and written back.
  main_layout::Controls controls;
  std::vector<std::pair<QWidget*, std::string>> present;
  for (const std::string& name : main_layout::Control_Names()) {
    if (auto* w = findChild<QWidget*>(QString::fromStdString(name))) {
      controls[name] = rect_of(w);
      present.emplace_back(w, name);
    }
  }
  // The page rules count from the right and bottom edges of the tab control, whose pages here lie
  // below the project row and the tab strip: they get the size the window would have around this page.
  Long page_W = limited.W, page_H = limited.H;
  if (QWidget* page = SSTab1->currentWidget(); page && page->testAttribute(Qt::WA_WState_Visible)) {
    page_W = std::min(limited.W, static_cast<Long>(twips::from_px(page->width())) + 105);
    page_H = std::min(limited.H, static_cast<Long>(twips::from_px(page->height())) + 750);
  }
  main_layout::Layout(controls, SSTab1->currentIndex(), page_W, page_H);
  for (const auto& [w, name] : present) w->setGeometry(twips_rect(controls[name]));
}

bool Frm_Main::eventFilter(QObject* o, QEvent* e) {
  // The tab page got its new size (after the window's): its controls follow.
  if (e->type() == QEvent::Resize && o == SSTab1->currentWidget()) ui::run_guarded([this] { Form_Resize(); });
  return QMainWindow::eventFilter(o, e);
}

void Frm_Main::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  ui::run_guarded([this] { Form_Resize(); });
}

void Frm_Main::SSTab1_Click(int) {
  auto& c = ctx();
  Run_Hook(c.Hooks.Update_Func);
  if (SSTab1->currentIndex() == Tab_CVs && CV_Page) CV_Page->Refresh();
  Form_Resize();
}

}  // namespace sounddesk
