/*
 * Builds the settings dialog in code from twips rectangles and fills its lists from the shared
 * cvdesk context the first time it is shown; loaded_ keeps that to once. ports_ holds the port
 * entries in combo_com's order, so a combo index is also an index into ports_, while Selecting
 * mutes the list's handler when the dialog itself changes the port. The device option, the
 * language and the port flags reach the context as soon as they are chosen, whereas OK copies the
 * port, sound card and folders. Form_Unload, reached through done() or the destructor, stops the
 * test sound only once.
 */
#include "cvdesk/shell/windows/frm_Settings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QtGlobal>

#include "common/link/windows/frm_comm.h"
#include "common/platform/audio_out.h"
#include "common/platform/dialogs.h"
#include "common/platform/serial_control.h"
#include "common/platform/twips.h"
#include "common/project/Mod_Sound.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/device_ports.h"
#include "cvdesk/shell/windows/design.h"

namespace {

using design::make;
using R = main_layout::Rect;

// Fills a list without its change handler and leaves nothing selected.
void fill_quietly(QComboBox* list, const std::vector<std::string>& items) {
  // The blocker mutes currentIndexChanged during the clear, the adds and the reset to -1. The
  // index the caller sets afterwards does signal.
  const QSignalBlocker quiet(list);
  list->clear();
  for (const std::string& item : items) list->addItem(QString::fromStdString(item));
  list->setCurrentIndex(-1);
}

void show_result(QLabel* label, const std::string& text, QColor colour) {
  // A QLabel draws its text in the WindowText role of its palette, so that role carries the
  // colour.
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
  ui::set_caption(label, text);
}

}  // namespace

frm_Settings::frm_Settings(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_Settings");
  setWindowTitle("Settings");
  setFixedSize(twips::to_px(8895), twips::to_px(6600));

  Frame1 = make<QGroupBox>(this, "Frame1", R{120, 120, 8655, 1575}, "Verbindung");
  Label1 = make<QLabel>(Frame1, "Label1", R{120, 360, 2160, 255});
  combo_com = make<QComboBox>(Frame1, "combo_com", R{2400, 300, 3600, 345});
  cmd_search = make<QPushButton>(Frame1, "cmd_search", R{6120, 300, 2415, 375});
  Label6 = make<QLabel>(Frame1, "Label6", R{120, 960, 2160, 255});
  // Options 0..2 stand for Device 1..3, because Opt_Device_Click adds 1. They sit 1500 twips
  // apart.
  const char* devices[3] = {"Updra", "Palo3", "Lodra"};
  for (int i = 0; i < 3; ++i)
    Opt_Device[i] = make<QRadioButton>(Frame1, design::name_of("Opt_Device", i),
                                       R{Single(2400 + 1500 * i), 930, 1380, 315}, devices[i]);

  Frame2 = make<QGroupBox>(this, "Frame2", R{120, 1800, 8655, 1095});
  cboSound = make<QComboBox>(Frame2, "cboSound", R{120, 420, 5400, 345});
  cmd_test = make<QPushButton>(Frame2, "cmd_test", R{5640, 405, 1215, 375}, "Test");
  lab_err = make<QLabel>(Frame2, "lab_err", R{6960, 465, 1575, 255});

  Frame3 = make<QGroupBox>(this, "Frame3", R{120, 3000, 8655, 2655});
  const struct {
    QLabel** label;
    const char* label_name;
    const char* fixed;
    QLineEdit** box;
    const char* box_name;
    QPushButton** button;
    const char* button_name;
  } rows[] = {
      {&Label3, "Label3", "", &txt_std_ksq_pfad, "txt_std_ksq_pfad", &cmd_change_ksq_path, "cmd_change_ksq_path"},
      {&Label2, "Label2", "Scripte:", &txt_std_script_pfad, "txt_std_script_pfad", &cmd_change_script_path,
       "cmd_change_script_path"},
      {&Label4, "Label4", "CVs:", &txt_std_cv_pfad, "txt_std_cv_pfad", &cmd_change_cv_path, "cmd_change_cv_path"},
      {&Label5, "Label5", "", &txt_std_Samples_pfad, "txt_std_Samples_pfad", &cmd_change_samples_path,
       "cmd_change_samples_path"},
      {&Label7, "Label7", "", &txt_std_Filter_pfad, "txt_std_Filter_pfad", &cmd_change_filter_path,
       "cmd_change_filter_path"},
  };
  for (int i = 0; i < 5; ++i) {
    // Rows are 450 twips apart, with labels at 360, 810, 1260, 1710 and 2160. Each box and button
    // starts 45 twips higher than its label.
    const int top = 360 + 450 * i;
    *rows[i].label = make<QLabel>(Frame3, rows[i].label_name, R{120, Single(top), 2640, 255}, rows[i].fixed);
    QLineEdit* box = *rows[i].box = make<QLineEdit>(Frame3, rows[i].box_name, R{2820, Single(top - 45), 5010, 345});
    QPushButton* button = *rows[i].button =
        make<QPushButton>(Frame3, rows[i].button_name, R{7920, Single(top - 45), 615, 345}, "...");
    // Each "..." button is bound to its own box, so Change_Path edits only that line edit. The
    // context is untouched until OK.
    connect(button, &QPushButton::clicked, this, ui::guarded([this, box](bool) { Change_Path(box); }));
  }

  Frame_Lan = make<QGroupBox>(this, "Frame_Lan", R{120, 5760, 4215, 735}, "Language");
  Combo_lan = make<QComboBox>(Frame_Lan, "Combo_lan", R{120, 300, 3975, 345});
  btn_ok = make<QPushButton>(this, "btn_ok", R{4560, 5880, 1935, 495}, "OK");
  btn_cancel = make<QPushButton>(this, "btn_cancel", R{6600, 5880, 2175, 495}, "Cancel");

  using ui::guarded;
  connect(btn_ok, &QPushButton::clicked, this, guarded([this](bool) { btn_ok_Click(); }));
  connect(btn_cancel, &QPushButton::clicked, this, guarded([this](bool) { btn_cancel_Click(); }));
  connect(cmd_search, &QPushButton::clicked, this, guarded([this](bool) { cmd_search_Click(); }));
  // Every choice of the user, also of the entry already shown.
  connect(combo_com, &QComboBox::activated, this, guarded([this](int) {
            // Fill_Port_List and Select_Port set Selecting while they change the list, so their
            // own changes do not count as a user's choice.
            if (!Selecting) combo_com_Click();
          }));
  for (int i = 0; i < 3; ++i)
    connect(Opt_Device[i], &QRadioButton::toggled, this, guarded([this, i](bool on) {
              // toggled also fires for the option being switched off; only the option switched on
              // writes Device.
              if (on) Opt_Device_Click(i);
            }));
  connect(cboSound, &QComboBox::currentIndexChanged, this, guarded([this](int) { cboSound_Click(); }));
  connect(cmd_test, &QPushButton::clicked, this, guarded([this](bool) { cmd_test_Click(); }));
  // A click in the list and scrolling through it with the keys alike.
  connect(Combo_lan, &QComboBox::currentIndexChanged, this, guarded([this](int) { Combo_lan_Click(); }));
}

frm_Settings::~frm_Settings() { Form_Unload(); }

void frm_Settings::showEvent(QShowEvent* e) {
  // Only shows the program requests reach Form_Load, not shows the window system raises. loaded_
  // makes a repeated show do nothing.
  if (!e->spontaneous()) ui::run_guarded([this] { Form_Load(); });
  QDialog::showEvent(e);
}

void frm_Settings::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  Fill_Port_List();
  Fill_Soundcards();
  Show_Paths();
  Fill_Languages();
  Apply_Texts();
}

void frm_Settings::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  test_output_.reset();
}

void frm_Settings::done(int result) {
  // Unloading before QDialog::done stops the test sound on OK, Cancel and close alike. unloaded_
  // stops the destructor's later call from repeating it.
  ui::run_guarded([this] { Form_Unload(); });
  QDialog::done(result);
}

// ---- port and device ----

void frm_Settings::Fill_Port_List() {
  auto& c = cvdesk::ctx();
  Selecting = true;
  ports_ = ui::Port_Choices(serial::list_ports(), c.Comport);
  // Selecting is held across the clear and refill so that no index change runs combo_com_Click.
  // Select_Port then sets and clears it again itself.
  combo_com->clear();
  set_port_items();
  Selecting = false;
  Select_Port(c.Comport);
  // A Device outside 1..3 leaves every option unchecked, and OK then keeps the old Device.
  if (c.Device >= 1 && c.Device <= 3) Opt_Device[c.Device - 1]->setChecked(true);
}

void frm_Settings::set_port_items() {
  // Adds only entries past the current count. When Ensure_Port_Choice has appended a port, only
  // that tail is added, and earlier indices still match ports_.
  for (int i = combo_com->count(); i < static_cast<int>(ports_.size()); ++i)
    combo_com->addItem(QString::fromStdString(ports_[static_cast<std::size_t>(i)].Caption));
}

void frm_Settings::Select_Port(const std::string& path) {
  Selecting = true;
  const int i = ui::Ensure_Port_Choice(ports_, path);
  set_port_items();
  combo_com->setCurrentIndex(i);
  Selecting = false;
}

void frm_Settings::Select_Device_Option(bool lodra) { Opt_Device[lodra ? 2 : 0]->setChecked(true); }

void frm_Settings::combo_com_Click() {
  auto& c = cvdesk::ctx();
  // These flags go to the context before the index check, so even a choice without an entry marks
  // the port as searched and clears Lodra_Aktiv.
  c.com_seached = true;
  c.Lodra_Aktiv = false;
  port_chosen_ = true;
  const int i = combo_com->currentIndex();
  if (i < 0) return;
  const std::string name = ports_[static_cast<std::size_t>(i)].Description;
  if (Names_Update_Device(name)) c.Lodra_Aktiv = true;
  // Checking an option runs Opt_Device_Click, so Device changes at once: option 3 when the
  // description is accepted by Names_Update_Device, option 1 otherwise.
  Select_Device_Option(c.Lodra_Aktiv);
  // A Bluetooth serial link is not the update device: back to the first port, not searched.
  if (QString::fromStdString(name).contains("bluetooth", Qt::CaseInsensitive)) {
    // ports_ cannot be empty here, since the index i came from it.
    Select_Port(ports_.front().Path);
    c.com_seached = false;
    port_chosen_ = false;
  }
}

void frm_Settings::cmd_search_Click() {
  auto& c = cvdesk::ctx();
  frm_comm& search = cvdesk::comm_window();
  search.Autoclose = false;
  // The search window runs modally with Autoclose off. Afterwards the dialog shows whatever
  // c.Comport and c.Lodra_Aktiv now hold.
  search.exec();
  c.com_seached = true;
  port_chosen_ = true;
  Select_Port(c.Comport);
  Select_Device_Option(c.Lodra_Aktiv);
}

void frm_Settings::Opt_Device_Click(int index) { cvdesk::ctx().Device = index + 1; }

// ---- folders ----

void frm_Settings::Show_Paths() {
  auto& c = cvdesk::ctx();
  txt_std_script_pfad->setText(QString::fromStdString(c.StdScriptdir));
  txt_std_ksq_pfad->setText(QString::fromStdString(c.StdProjektdir));
  txt_std_cv_pfad->setText(QString::fromStdString(c.StdCvdir));
  txt_std_Samples_pfad->setText(QString::fromStdString(c.StdSamplesdir));
  txt_std_Filter_pfad->setText(QString::fromStdString(c.StdFilterdir));
}

void frm_Settings::Change_Path(QLineEdit* box) {
  // Errors of the folder dialog are ignored; Cancel leaves the box as it is.
  try {
    auto folder = cvdesk::ctx().dialogs().pick_folder(Txt(387), box->text().toStdString());
    if (!folder || folder->empty()) return;
    // A path without a trailing separator gets '/', so "C:\data" becomes "C:\data/".
    if (folder->back() != '/' && folder->back() != '\\') *folder += '/';
    box->setText(QString::fromStdString(*folder));
  } catch (const std::exception&) {
  }
}

// ---- sound card ----

void frm_Settings::Fill_Soundcards() {
  auto& c = cvdesk::ctx();
  // Shared_Data_Path is joined with no separator in between, so it has to end in one already.
  Test_Wav_Path = c.Shared_Data_Path + "ok.wav";
  lab_err->clear();
  std::vector<std::string> names;
  try {
    for (const audio_out::Device& d : audio_out::audio_backend().devices()) names.push_back(d.description);
  } catch (const std::exception&) {
    // no device list: the list stays empty
  }
  fill_quietly(cboSound, names);
  // This is set after the blocker is gone, so cboSound_Click runs and Selected_Card becomes the
  // list position + 1; position 0 is card 1.
  cboSound->setCurrentIndex(audio_out::sound_card_position(c.Sound_Card_Index, names.size()));
}

void frm_Settings::cboSound_Click() { Selected_Card = static_cast<Integer>(cboSound->currentIndex() + 1); }

void frm_Settings::cmd_test_Click() {
  // The previous test output is released before a new one starts, so at most one test sound is
  // held at a time.
  test_output_.reset();
  TestSound sound = PlayTestSound(Test_Wav_Path, Selected_Card);
  if (sound.ok()) {
    test_output_ = std::move(sound.output);
    show_result(lab_err, "OK", QColor(0, 255, 0));
  } else {
    // The detailed error goes only to the Qt log; the label shows the translated text 474 in red.
    qWarning("test sound: %s", sound.error.c_str());
    show_result(lab_err, Txt(474), QColor(255, 0, 0));
  }
}

// ---- language ----

void frm_Settings::Fill_Languages() {
  fill_quietly(Combo_lan, {"Deutsch", "English", "français"});
  // Sprache is used as the list position: 0 Deutsch, 1 English, 2 français. This change signals,
  // so Combo_lan_Click runs and writes it back.
  Combo_lan->setCurrentIndex(cvdesk::ctx().Sprache);
}

void frm_Settings::Combo_lan_Click() {
  const int i = Combo_lan->currentIndex();
  if (i < 0) return;
  // The language takes effect here at once, not only on OK, and Cancel does not undo it.
  cvdesk::ctx().Sprache = static_cast<Integer>(i);
  Apply_Texts();
}

void frm_Settings::Apply_Texts() {
  // Only these eight captions follow the language. Label2, Label4, the option texts and the frame
  // titles set when the controls were built keep their fixed texts.
  ui::set_caption(Label1, Txt(471) + ":");
  ui::set_caption(Label6, Txt(472) + ":");
  ui::set_caption(cmd_search, Txt(473));
  ui::set_caption(Frame2, Txt(62));
  ui::set_caption(Frame3, Txt(387));
  ui::set_caption(Label3, Txt(475));
  ui::set_caption(Label5, Txt(476));
  ui::set_caption(Label7, Txt(394));
}

// ---- OK and Cancel ----

void frm_Settings::btn_ok_Click() {
  auto& c = cvdesk::ctx();
  const int port = combo_com->currentIndex();
  // With no entry selected, an empty port is stored.
  c.Comport = port >= 0 ? ports_[static_cast<std::size_t>(port)].Path : std::string();
  // Port_Chosen runs only when the user picked a port or ran the search during this dialog. A port
  // merely shown from the settings does not count.
  if (port_chosen_) cvdesk::Port_Chosen();
  for (int i = 0; i < 3; ++i)
    if (Opt_Device[i]->isChecked()) c.Device = i + 1;
  c.Sound_Card_Index = Selected_Card;
  c.StdScriptdir = txt_std_script_pfad->text().toStdString();
  c.StdProjektdir = txt_std_ksq_pfad->text().toStdString();
  c.StdCvdir = txt_std_cv_pfad->text().toStdString();
  c.StdSamplesdir = txt_std_Samples_pfad->text().toStdString();
  c.StdFilterdir = txt_std_Filter_pfad->text().toStdString();
  // An index of -1 keeps the language already set.
  if (Combo_lan->currentIndex() >= 0) c.Sprache = static_cast<Integer>(Combo_lan->currentIndex());
  accept();
}

// reject goes through done(), so the test sound stops here just as it does on OK.
void frm_Settings::btn_cancel_Click() { reject(); }
