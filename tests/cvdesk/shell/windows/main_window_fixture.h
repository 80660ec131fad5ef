#pragma once
// A loaded main window in a fresh home, offscreen, with its hooks counting their calls.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QMenu>
#include <QKeyEvent>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_Settings.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "tests/support/modal_driver.h"
#include "tests/support/test_env.h"

class MainWindowTest : public testenv::ContextTest {
 public:
  // Runs everything pending (posted events, zero timers).
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

 protected:
  void SetUp() override {
    ContextTest::SetUp();
    install<CvdeskContext>();
  }
  void TearDown() override {
    w.reset();
    ContextTest::TearDown();
  }

  // Creates the window, lets the test set hooks, loads it and shows it.
  void load(const std::vector<std::string>& args = {}) {
    w = std::make_unique<Frm_Main>();
    count_hooks();
    w->Form_Load(args);
    w->show();
    QApplication::setActiveWindow(w.get());
  }

  // Every plain hook appends its name to `calls` (with the Event_Lock seen).
  void count_hooks() {
    auto& h = w->hooks;
    const std::pair<const char*, std::function<void()> Frm_Main::Hooks::*> plain[] = {
        {"Redraw_CVs", &Frm_Main::Hooks::Redraw_CVs},
        {"Update_Func", &Frm_Main::Hooks::Update_Func},
        {"Analyse_Features", &Frm_Main::Hooks::Analyse_Features},
        {"Update_Inmapp_Buttons", &Frm_Main::Hooks::Update_Inmapp_Buttons},
        {"Update_MAN_Button", &Frm_Main::Hooks::Update_MAN_Button},
        {"RefreshSamplesPage", &Frm_Main::Hooks::RefreshSamplesPage},
        {"Redraw_Scripts", &Frm_Main::Hooks::Redraw_Scripts},
        {"FillSoundSequenceList", &Frm_Main::Hooks::FillSoundSequenceList},
        {"LoadSequenceRandomSets", &Frm_Main::Hooks::LoadSequenceRandomSets},
        {"LoadReedPantoServo", &Frm_Main::Hooks::LoadReedPantoServo},
        {"Init_Feature_Typen", &Frm_Main::Hooks::Init_Feature_Typen},
        {"Init_Mapping_Controls", &Frm_Main::Hooks::Init_Mapping_Controls},
        {"SetSampleEventCaptions", &Frm_Main::Hooks::SetSampleEventCaptions},
        {"FillSequenceRandomLists", &Frm_Main::Hooks::FillSequenceRandomLists},
        {"FillKeyCombos", &Frm_Main::Hooks::FillKeyCombos},
        {"ShowMemoryUse", &Frm_Main::Hooks::ShowMemoryUse},
        {"Arrange_Legende", &Frm_Main::Hooks::Arrange_Legende},
        {"Init_CV_List", &Frm_Main::Hooks::Init_CV_List},
        {"Init_Sample_Grid", &Frm_Main::Hooks::Init_Sample_Grid},
        {"Init_Label_Edit_CB", &Frm_Main::Hooks::Init_Label_Edit_CB},
        {"Release_Presenters", &Frm_Main::Hooks::Release_Presenters},
        {"Clear_Ferro_Hints", &Frm_Main::Hooks::Clear_Ferro_Hints},
        {"Update_txt_adr", &Frm_Main::Hooks::Update_txt_adr},
        {"Calc_Decoderadresse_from_CV", &Frm_Main::Hooks::Calc_Decoderadresse_from_CV},
        {"Show_SMapp", &Frm_Main::Hooks::Show_SMapp},
        {"Show_Filter", &Frm_Main::Hooks::Show_Filter},
        {"Show_Doku", &Frm_Main::Hooks::Show_Doku},
        {"Show_Doku_FT", &Frm_Main::Hooks::Show_Doku_FT},
        {"Show_Loks_Window", &Frm_Main::Hooks::Show_Loks_Window},
        {"Select_Loks_Window_Item", &Frm_Main::Hooks::Select_Loks_Window_Item},
    };
    for (const auto& [name, member] : plain) {
      std::string n = name;
      h.*member = [this, n] { calls.push_back(n + (common_ctx().Event_Lock > 0 ? " (locked)" : "")); };
    }
    h.Set_Legende_Text = [this](int i, const std::string& text) { legend[i] = text; };
  }

  std::size_t count(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& c : calls)
      if (c == name) ++n;
    return n;
  }

  QAction* action(const char* name) const { return w->findChild<QAction*>(name); }
  // Einstellungen -> Optionen as the user goes through it: the port listed under that caption
  // clicked, then OK.
  void choose_port_in_settings(const QString& caption) {
    testenv::ModalDriver modal(30000);
    modal.then([caption](QWidget* dialog) {
      auto* d = static_cast<frm_Settings*>(dialog);
      const int i = d->combo_com->findText(caption);
      d->combo_com->setCurrentIndex(i);
      emit d->combo_com->activated(i);
      d->btn_ok->click();
    });
    action("mnu_settings")->trigger();
    EXPECT_EQ(modal.acted(), 1);
  }
  template <class W = QWidget>
  W* control(const char* name) const {
    return w->findChild<W*>(name);
  }

  CvdeskContext& c() { return cvdesk::ctx(); }

  // Where a key press arrives: the focused control, or the window when none has the focus.
  QWidget* key_target() const {
    QWidget* f = QApplication::focusWidget();
    return f && f->window() == w.get() ? f : w.get();
  }
  // A key press as it reaches the focused control (or the window when none has the focus);
  // true when the control itself saw it (the window's key preview did not consume it).
  bool press(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
    struct Seen : QObject {
      bool seen = false;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) seen = true;
        return false;
      }
    } seen;
    target->installEventFilter(&seen);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    target->removeEventFilter(&seen);
    return seen.seen;
  }

  std::unique_ptr<Frm_Main> w;
  std::vector<std::string> calls;
  std::map<int, std::string> legend;
};
