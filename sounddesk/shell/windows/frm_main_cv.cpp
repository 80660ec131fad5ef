// The CV tab of sounddesk's main window (page 4 of SSTab1) over the common CV page and its list
// presenter, the CV list's pop-up menu, the diagnostic export, the locomotive address box and the
// decoder-type list of the samples tab (page 0).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <sstream>
#include <stdexcept>

#include "common/cv/cv_clip_text.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/mod_zwischenablage.h"
#include "common/platform/safe_file.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/cls_CV_List.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/cv_page.h"
#include "common/ui/windows/frm_export_CVs.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/shell/windows/frm_sel_set.h"

namespace sounddesk {
namespace {

QString cv_item(const char* name, int i) { return QString("%1(%2)").arg(name).arg(i); }

template <class W>
W* cv_make(QWidget* parent, const QString& name, int left, int top, int width, int height, const char* caption = nullptr) {
  W* w = ui::make_twips<W>(parent, name, left, top, width, height);
  if (caption) ui::set_caption(w, caption);
  return w;
}

const char* cv_bool_text(bool f) { return f ? "True" : "False"; }

// Runs a menu hook of another area by its entry's name when it is set.
void cv_entry_hook(const char* name) {
  auto& hooks = ctx().Menu_Hooks;
  const auto it = hooks.find(name);
  if (it != hooks.end() && it->second) it->second();
}

}  // namespace

// Lays out page 4 in twips, makes the CV pop-up menu and the decoder-type list, then constructs
// the Cv_Page on the same page after all its named controls exist and sets its callbacks, which
// write into the project and the context.
void Frm_Main::Attach_CV_Tab() {
  QWidget* page = Tab_Page(Tab_CVs);
  // The controls are told apart by object name, so these names and captions are what the rest of
  // the program finds them by.
  cv_make<QLabel>(page, "lab_filter", 120, 600, 855, 255, "Suche");
  cv_make<QLineEdit>(page, "txt_filter", 1020, 570, 3525, 315);
  cv_make<QPushButton>(page, "filter_clr", 4620, 570, 975, 315, "CLR");
  auto* lvw = cv_make<QTreeWidget>(page, "lvw_cvs", 120, 960, 5895, 8325);
  lvw->setAllColumnsShowFocus(true);

  auto* wert = cv_make<QGroupBox>(page, "Frame_CV_Wert", 6240, 480, 2775, 1215, "CV");
  cv_make<QLabel>(wert, "lab_cv_nummer", 120, 330, 375, 255, "Nr.");
  cv_make<QLineEdit>(wert, "txt_cv_nummer", 480, 300, 855, 315);
  cv_make<QLabel>(wert, "lab_cv_gleich", 1440, 330, 195, 255, "=");
  cv_make<QLineEdit>(wert, "txt_cv_wert", 1680, 300, 855, 315);
  cv_make<QCheckBox>(wert, "chk_Lokspez", 120, 780, 2535, 315, "Lokspezifisch");

  auto* ansicht = cv_make<QGroupBox>(page, "Frame_CV_Ansicht", 9120, 480, 2535, 1215, "CV Ansicht");
  const char* options[3] = {"Alle CVs", "Nur geänderte CVs", "Lokspezifische CVs"};
  // Three options named opt_alle_cvs(0) to opt_alle_cvs(2), stacked 300 twips apart: tops 270, 570
  // and 870.
  for (int i = 0; i < 3; ++i) cv_make<QRadioButton>(ansicht, cv_item("opt_alle_cvs", i), 120, 270 + 300 * i, 2295, 285, options[i]);

  auto* adresse = cv_make<QGroupBox>(page, "Frame_Adresse", 11760, 480, 1695, 1215, "Lok-Adresse");
  cv_make<QLineEdit>(adresse, "txt_adr", 120, 480, 1215, 375);
  cmd_exp = cv_make<QPushButton>(page, "cmd_exp", 6240, 9000, 1215, 375, "Export");

  auto* detail = cv_make<QGroupBox>(page, "Frame_CV_detail", 6240, 1800, 6880, 2400, "Bits");
  // One row per bit of the CV value, 240 twips apart: row 0 at top 300 and row 7 at 300 + 7 × 240
  // = 1980, inside the frame's height of 2400.
  for (int i = 0; i < 8; ++i) {
    const int top = 300 + 240 * i;
    cv_make<QCheckBox>(detail, cv_item("chk_CV_Bit", i), 120, top, 255, 240);
    // The label reads "Bit 0" to "Bit 7"; the temporary string lives to the end of this full
    // expression, so its c_str stays valid while cv_make sets the caption.
    cv_make<QLabel>(detail, cv_item("Label1", i), 420, top, 555, 240, ("Bit " + std::to_string(i)).c_str());
    auto* text = cv_make<QLabel>(detail, cv_item("txt_Bit_Info", i), 960, top, 5780, 240);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  auto* info = cv_make<QGroupBox>(page, "Frame_CV_info", 6240, 4320, 6880, 1000, "Info");
  // The CV's help text sits in a read-only box with no frame, no vertical scroll bar and no
  // document margin, so it lines up with the group box around it.
  auto* hilfe = cv_make<QPlainTextEdit>(info, "txt_Hilfe", 150, 300, 6580, 580);
  hilfe->setFrameShape(QFrame::NoFrame);
  hilfe->document()->setDocumentMargin(0);
  hilfe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  hilfe->setReadOnly(true);

  mnu_pop_CV = new QMenu(this);
  mnu_pop_CV->setObjectName("mnu_pop_CV");
  // The captions are then set by looking the actions up by these names, from texts 134 and 497 of
  // the current language.
  entry(mnu_pop_CV, "mnu_pop_CV_clipboard", [this] { mnu_pop_CV_clipboard_Click(); });
  entry(mnu_pop_CV, "mnu_pop_CV_clipboard_paste", [this] { mnu_pop_CV_clipboard_paste_Click(); });
  ui::set_caption(findChild<QAction*>("mnu_pop_CV_clipboard"), Txt(134));
  ui::set_caption(findChild<QAction*>("mnu_pop_CV_clipboard_paste"), Txt(497));

  // The decoder-type list sits in the memory block of the samples tab.
  Combo_Decoder_Typ = ui::make_twips<QComboBox>(Tab_Page(Tab_Samples), "Combo_Decoder_Typ", 10000, 6200, 1815, 315);
  // activated is sent only when the user picks an entry, not when code sets the index, so filling
  // the list does not reach the handler.
  connect(Combo_Decoder_Typ, &QComboBox::activated, this, ui::guarded([this](int) { Combo_Decoder_Typ_Click(); }));

  CV_Page = new Cv_Page(this, page);
  // CV writes go through Set_CV_Value; an address typed into the box is stored in the context
  // narrowed to Integer, and each written address marks the project changed.
  CV_Page->Set_CV = [](Long n, Integer v) { Set_CV_Value(n, v); };
  CV_Page->Set_Lok_Adresse = [](Long a) { ctx().Lok_Adresse = static_cast<Integer>(a); };
  CV_Page->Address_Written = [] { Set_Modified(true); };
  CV_Page->Row_Click_Makes_Record = false;
  // The hint appears once per context: the flag is set before the message, so every later check
  // returns at once.
  CV_Page->Item_Check_Hint = [] {
    auto& c = ctx();
    if (c.Hinweis_CV_angezeigt) return;
    c.Hinweis_CV_angezeigt = true;
    c.dialogs().message(OwnText("sd_cv_check_hint"), OwnText("sd_hint_title"), ui::MsgIcon::Information);
  };
  // Forwards to the cab console only while that window is open and it has set Console_Show_CV.
  CV_Page->Cab_Show_CV = [](Long n) {
    auto& c = ctx();
    if (c.Frm_Fahrpult_open && c.Console_Show_CV) c.Console_Show_CV(n);
  };
  // These open other areas through their menu hooks and do nothing while no hook is registered
  // under the name.
  CV_Page->Show_SMapp = [] { cv_entry_hook("mnu_Korva_Mapping"); };
  CV_Page->Show_Filter = [] { cv_entry_hook("mnu_Audio_Filter"); };
  connect(cmd_exp, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_exp_Click(); }));

  // The mutable capture holds the page shown before each change, starting with the one current at
  // attach time; going from page 0 to page 4 calls SSTab1_Click(0) and then stores 4.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this, previous = SSTab1->currentIndex()](int now) mutable {
    ui::run_guarded([&] { SSTab1_Click(previous); });
    previous = now;
  });

  auto& c = ctx();
  // These three context entries point at this window; Forget_CV_Tab sets them back to null.
  c.Hooks.Redraw_CV_List = [this] { CV_Page->Refresh(); };
  c.Hooks.Decodertyp_Changed = [this] { Decodertyp_Changed(); };
  c.frm_sel_set = [this](const std::vector<Integer>& choices) { return frm_sel_set::Ask(this, choices); };
  // The listener lists are not reset by Forget_CV_Tab, so each listener holds a QPointer and does
  // nothing once the window is gone or before CV_Page exists.
  QPointer<Frm_Main> self(this);
  c.CV_Changed_Listeners.push_back([self](cls_CV& cv) {
    if (!self || !self->CV_Page) return;
    self->CV_Page->CVListObj->Redraw_CV(cv);
    self->CV_Page->Show_CV_Value(cv);
    const Long n = cv.Num();
    // Only a change of CV 1, 17, 18 or 29 recomputes the address box; any other CV just has its
    // row and value redrawn.
    if (n == 1 || n == 17 || n == 18 || n == 29) self->CV_Page->Calc_Decoderadresse_from_CV();
  });
  c.CV_List_Redraw_Listeners.push_back([self] {
    if (self && self->CV_Page) self->CV_Page->Refresh();
  });
}

void Frm_Main::Forget_CV_Tab() {
  connect(SSTab1, &QTabWidget::currentChanged, this, [this, previous = SSTab1->currentIndex()](int now) mutable {
    ui::run_guarded([&] { SSTab1_Click(previous); });
    previous = now;
  });

  // Callers of these hooks find them unset once the window has let go of the tab.
  auto& c = ctx();
  c.Hooks.Redraw_CV_List = nullptr;
  c.Hooks.Decodertyp_Changed = nullptr;
  c.frm_sel_set = nullptr;
}

void Frm_Main::Calc_Decoderadresse_from_CV() { CV_Page->Calc_Decoderadresse_from_CV(); }

void Frm_Main::Decodertyp_Changed() {
  // The lookup is by name, so nothing is enabled or disabled when no such action exists; the
  // project is marked changed either way.
  if (auto* a = findChild<QAction*>("mnu_Audio_Filter")) a->setEnabled(Akt_Project().CDecoder.TRDecoder_Aktiv());
  Set_Modified(true);
}

void Frm_Main::Combo_Decoder_Typ_Click() {
  // Event_Lock is above zero while code fills the lists, and a choice made then is ignored.
  if (common_ctx().Event_Lock > 0) return;
  const int i = Combo_Decoder_Typ->currentIndex();
  // An index of -1 means no entry is chosen; otherwise entry i sets flash type i + 1, so index 0
  // gives type 1, before the file hook runs.
  if (i < 0) return;
  Akt_Project().CDecoder.set_Flashtyp(i + 1);
  Run_Hook(ctx().Hooks.cmd_file_Click);
}

void Frm_Main::mnu_pop_CV_clipboard_Click() {
  // The window is deleted when closed, which nulls the QPointer, so the next click makes a new
  // one; an open one is re-captioned and raised instead.
  if (!export_cvs_) {
    export_cvs_ = new frm_export_CVs(this);
    export_cvs_->setAttribute(Qt::WA_DeleteOnClose);
  }
  export_cvs_->Set_Captions();
  export_cvs_->show();
  export_cvs_->raise();
}

void Frm_Main::mnu_pop_CV_clipboard_paste_Click() {
  auto& c = ctx();
  // An empty clipboard leaves every CV unchanged and the list unrefreshed.
  const std::string text = Get_Clipboard_Text(0);
  if (text.empty()) return;
  for (const cvclip::Pasted_Line& line : cvclip::Parse_Pasted_CVs(text).lines) {
    // A value that is no CV value is reported and its line left out; nothing is stored for it.
    if (!line.n || !line.v || *line.v > 255) {
      c.dialogs().message("CV#" + line.n_text + " = " + line.v_text + " ungültig!", OwnText("title_error"),
                          ui::MsgIcon::Critical);
      continue;
    }
    // A throw from Set_CV_Value ends the import after one message; lines stored before it stay
    // stored, and the list is not refreshed.
    try {
      Set_CV_Value(*line.n, *line.v);
    } catch (const std::exception&) {
      c.dialogs().message("Fehler beim Import!", OwnText("title_error"), ui::MsgIcon::Critical);
      return;
    }
  }
  // One refresh after all lines rather than one per CV.
  CV_Page->Refresh();
}

bool Frm_Main::cmd_exp_Click() {
  cls_project& p = Akt_Project();
  // Both files use ';' between fields and CRLF line ends, with a header row first and one row per
  // entry in list order; only the CVC rows carry the reset value.
  std::ostringstream cvc;
  cvc << "Num;Wert;Aktiv;Lokspez;Res\r\n";
  for (const auto& cv : p.CVC)
    cvc << cv->Num() << ';' << cv->Wert() << ';' << cv_bool_text(cv->Aktiv()) << ';' << cv_bool_text(cv->Lokspez()) << ';'
        << cv->Resetwert() << "\r\n";
  std::ostringstream cvw;
  cvw << "Num;Wert;Aktiv;Lokspez\r\n";
  for (const auto& rec : p.CVW)
    cvw << rec->Num << ';' << rec->Wert << ';' << cv_bool_text(rec->Aktiv) << ';' << cv_bool_text(rec->Lokspez) << "\r\n";
  // Each path is Documents_Path followed directly by the file name; the files are written in
  // order, so a failure on export_CVC.csv leaves export_CVW.csv unwritten.
  const std::string folder = common_ctx().Documents_Path;
  for (const auto& [name, content] : {std::pair{"export_CVC.csv", cvc.str()}, std::pair{"export_CVW.csv", cvw.str()}}) {
    const std::string path = folder + name;
    if (!safe_file::write_all(path, content)) {
      ctx().dialogs().message(OwnText("sd_cv_export_failed") + "\n" + path, OwnText("title_error"), ui::MsgIcon::Critical);
      return false;
    }
  }
  return true;
}

}  // namespace sounddesk
