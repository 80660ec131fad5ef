// The external-program page (page 5 of SSTab1), the keyboard shortcuts of sounddesk's main window,
// the manuals of the help menu and the script menu's list of the project's scripts.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include "common/platform/dialogs.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/shell/project_files.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {
namespace {

// Runs a menu entry's hook of another area when it is set.
void ext_entry_hook(const char* name) {
  // A missing name or an empty function does nothing, so a key whose area is not attached is still
  // consumed by Shortcut_Key.
  auto& hooks = ctx().Menu_Hooks;
  const auto it = hooks.find(name);
  if (it != hooks.end() && it->second) it->second();
}

// The main window sees every key meant for one of its controls before the control does.
class Main_Shortcuts : public QObject {
 public:
  // Parented to the window, so it is deleted with it, and Qt then drops it from the application's
  // event filters.
  explicit Main_Shortcuts(Frm_Main* w) : QObject(w), w_(w) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key presses are examined; every other event passes on untouched.
    if (event->type() != QEvent::KeyPress) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // Keys for widgets of other top-level windows, such as dialogs and tool windows, pass through
    // unseen.
    if (!target || target->window() != w_) return false;
    bool consumed = false;
    // Returning true stops the key here, so the focused control never receives a shortcut.
    ui::run_guarded([&] { consumed = w_->Shortcut_Key(*static_cast<QKeyEvent*>(event)); });
    return consumed;
  }

 private:
  Frm_Main* w_;
};

}  // namespace

bool Frm_Main::Shortcut_Key(const QKeyEvent& e) {
  // Only Shift, Ctrl and Alt count; any other modifier bit, such as keypad or Meta, is masked off
  // before the comparisons.
  const Qt::KeyboardModifiers m = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  auto& c = ctx();
  // Exactly Ctrl+Alt: only X and Z are used; Ctrl+Alt+Shift fails this test and is then refused by
  // the Alt check below.
  if (m == (Qt::ControlModifier | Qt::AltModifier)) {
    if (e.key() == Qt::Key_X) ext_entry_hook("mnu_flash");
    else if (e.key() == Qt::Key_Z) Run_Hook(c.Device.mnu_flash_temp_Click);
    else return false;
    return true;
  }
  // The other shortcuts need Ctrl without Alt; Shift is ignored for A, D, T and M, but with F, S
  // or L it lets the key through to the control.
  if (!(m & Qt::ControlModifier) || (m & Qt::AltModifier)) return false;
  const bool shift = m & Qt::ShiftModifier;
  switch (e.key()) {
    case Qt::Key_A: ext_entry_hook("mnu_Audio_Filter"); return true;
    case Qt::Key_D: ext_entry_hook("mnu_function_outputs"); return true;
    case Qt::Key_T: ext_entry_hook("mnu_function_keys"); return true;
    case Qt::Key_M: ext_entry_hook("mnu_Korva_Mapping"); return true;
    case Qt::Key_F:
      if (shift) return false;
      ext_entry_hook("mnu_Fahrpult");
      return true;
    case Qt::Key_S:
      if (shift) return false;
      // Ctrl+S is consumed even when no save hook is set.
      if (c.Project_Hooks.mnu_prj_speichern_Click) c.Project_Hooks.mnu_prj_speichern_Click();
      return true;
    case Qt::Key_L:
      if (shift) return false;
      Run_Hook(c.Project_Hooks.mnu_prj_laden_Click);
      return true;
    default:
      return false;
  }
}

void Frm_Main::Attach_Ext_Page() {
  QWidget* page = Tab_Page(Tab_Ext_Program);
  auto* frame = ui::make_twips<QGroupBox>(page, "Frame_Ext_Prog", 240, 600, 9135, 1695);
  ui::set_caption(frame, "Externes Programm aufrufen");
  txt_Ext_Prog = ui::make_twips<QLineEdit>(frame, "txt_Ext_Prog", 240, 360, 7935, 315);
  auto* open = ui::make_twips<QPushButton>(frame, "cmd_open_externes_prog", 8280, 360, 615, 315);
  ui::set_caption(open, "...");
  auto* call = ui::make_twips<QPushButton>(frame, "cmd_call_ext_prog", 240, 900, 4215, 495);
  ui::set_caption(call, "Projekt speichern und App. starten");
  txt_Ext_Prog->setText(QString::fromStdString(ctx().Ext_Prog));
  // Each edit is stored in the context at once, so the start button and the settings use the text
  // as typed.
  connect(txt_Ext_Prog, &QLineEdit::textChanged, this, [](const QString& t) { ctx().Ext_Prog = t.toStdString(); });
  connect(open, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_open_externes_prog_Click(); }));
  connect(call, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_call_ext_prog_Click(); }));

  // Installed on the whole application, so every key of the program passes through Main_Shortcuts
  // first.
  qApp->installEventFilter(new Main_Shortcuts(this));

  auto& c = ctx();
  // A starter or document opener already set in the context is kept; these defaults fill only
  // empty ones.
  if (!c.Start_Program_In) {
    c.Start_Program_In = [](const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
      QStringList list;
      for (const auto& a : args) list << QString::fromStdString(a);
      // The program runs detached in the given folder; the result says whether it could be
      // started.
      return QProcess::startDetached(QString::fromStdString(program), list, QString::fromStdString(folder));
    };
  }
  if (!c.Open_Document)
    c.Open_Document = [](const std::string& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))); };
  // The manuals in the user's language; French users read the English script manual.
  auto manual = [](const char* de, const char* en, const char* fr) {
    return [de, en, fr] {
      auto& c = ctx();
      // Sprache 1 picks English, 2 French and any other value German.
      const char* name = c.Sprache == 1 ? en : (c.Sprache == 2 ? fr : de);
      if (c.Open_Document) c.Open_Document(c.Shared_Data_Path + name);
    };
  };
  // try_emplace keeps a hook already registered under the same name.
  c.Menu_Hooks.try_emplace("mnu_hilfe", manual("KLV_Manual_de.pdf", "KLV_Manual_en.pdf", "KLV_Manual_fr.pdf"));
  c.Menu_Hooks.try_emplace("mnu_script_hilfe", manual("KLV_Scripts_de.pdf", "KLV_Scripts_en.pdf", "KLV_Scripts_en.pdf"));
}

void Frm_Main::cmd_open_externes_prog_Click() {
  auto& c = ctx();
  ui::FileRequest r;
  r.initial_folder = c.Std_Projekt_Pfad;
  // The filter's text comes from the text table and matches all files.
  r.filter = OwnText("sd_ext_prog_filter") + "|*";
  const auto path = c.dialogs().open_file(r);
  // A cancelled dialog or an empty path leaves the box as it was.
  if (!path || path->empty()) return;
  txt_Ext_Prog->setText(QString::fromStdString(*path));
}

void Frm_Main::cmd_call_ext_prog_Click() {
  auto& c = ctx();
  if (c.Project_Hooks.mnu_prj_speichern_Click) c.Project_Hooks.mnu_prj_speichern_Click();
  const QFileInfo program(QString::fromStdString(c.Ext_Prog));
  // The working folder is the program's own folder with a trailing slash, so "/opt/x/tool" runs in
  // "/opt/x/", and the single argument is Prj_Dir + Prj_File.
  const std::string folder = program.absolutePath().toStdString() + "/";
  // Short-circuits in order: an empty path, a path that is not a file, no starter or a failed
  // start all end in the same message.
  const bool started = !c.Ext_Prog.empty() && program.isFile() && c.Start_Program_In &&
                       c.Start_Program_In(c.Ext_Prog, {c.Prj_Dir + c.Prj_File}, folder);
  if (!started) c.dialogs().message(OwnText("sd_ext_prog_missing"), OwnText("title_error"), ui::MsgIcon::Critical);
}

}  // namespace sounddesk
