/*
 * Two settings dialogs that copy context values into their controls when built and write them back
 * only on OK; Cancel and closing leave the context untouched. frm_optionen covers start behaviour,
 * language, default folders and rail timing, turning its numeric boxes into 16-bit settings.
 * frm_soundkarte lists the audio output devices, plays a test sound on the chosen card and sets
 * the buffer length from a slider.
 */
#include "sounddesk/shell/windows/settings_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "common/platform/audio_out.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb.h"
#include "common/project/Mod_Sound.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {
namespace {

// Not auto-default, so focus alone never makes a button the dialog's default.
QPushButton* button(QWidget* parent, const char* name, const std::string& caption) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  ui::set_caption(b, caption);
  return b;
}

QLabel* label(QWidget* parent, const char* name, const std::string& caption) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  ui::set_caption(l, caption);
  return l;
}

QLineEdit* box(QWidget* parent, const char* name, const std::string& text) {
  auto* b = new QLineEdit(QString::fromStdString(text), parent);
  b->setObjectName(name);
  b->setMinimumWidth(260);
  return b;
}

// The leading number of the text; letters give 0.
double leading_number(const QLineEdit* b) { return vb::Val(b->text().toStdString()); }

// Rounded half to even into a 16-bit setting; a number it cannot hold leaves the setting as it is.
void take_integer(Integer& setting, double v) {
  // For example, 2.5 gives 2 and 3.5 gives 4. A value of 32767.4 gives 32767, while 32767.5 or any
  // larger value leaves the setting unchanged.
  if (v > -32768.5 && v < 32767.5) setting = vb::CInt(v);
}

}  // namespace

frm_optionen::frm_optionen(QWidget* parent) : QDialog(parent) {
  auto& c = ctx();
  setObjectName("frm_optionen");
  setWindowTitle(QStringLiteral("Optionen"));
  auto* layout = new QVBoxLayout(this);

  auto* start = new QGroupBox(this);
  start->setObjectName("Frame_start");
  ui::set_caption(start, Txt(389));
  auto* sl = new QVBoxLayout(start);
  chk_last_projekt = new QCheckBox(start);
  chk_last_projekt->setObjectName("chk_last_projekt");
  ui::set_caption(chk_last_projekt, Txt(99));
  chk_last_projekt->setChecked(c.LoadLastProjekt != 0);
  sl->addWidget(chk_last_projekt);
  layout->addWidget(start);

  auto* lan = new QGroupBox(QStringLiteral("Language"), this);
  lan->setObjectName("Frame_lan");
  auto* ll = new QVBoxLayout(lan);
  Combo_lan = new QComboBox(lan);
  Combo_lan->setObjectName("Combo_lan");
  Combo_lan->addItems({QStringLiteral("Deutsch"), QStringLiteral("English"), QString::fromUtf8("français")});
  // cmd_ok_Click writes Sprache back only while an entry is selected.
  Combo_lan->setCurrentIndex(c.Sprache);
  ll->addWidget(Combo_lan);
  layout->addWidget(lan);

  auto* folders = new QGroupBox(this);
  folders->setObjectName("Frame_folders");
  ui::set_caption(folders, Txt(387));
  auto* fl = new QGridLayout(folders);
  txt_std_pfad = box(folders, "txt_std_pfad", c.Std_Projekt_Pfad);
  txt_std_script_pfad = box(folders, "txt_std_script_pfad", c.StdScriptdir);
  txt_std_Filter_pfad = box(folders, "txt_std_Filter_pfad", c.StdFilterdir);
  // Each row holds a label with its text number, the edit box, and a "..." button that opens the
  // folder picker for that box.
  const struct {
    const char* label_name;
    int row;
    QLineEdit* edit;
    const char* button_name;
  } rows[] = {{"Lab_sound_projects", 393, txt_std_pfad, "Command1"},
              {"Lab_Scripts", 388, txt_std_script_pfad, "cmd_change_script_path"},
              {"Lab_Audiofilter", 394, txt_std_Filter_pfad, "cmd_change_filter_path"}};
  for (int r = 0; r < 3; ++r) {
    fl->addWidget(label(folders, rows[r].label_name, Txt(rows[r].row)), r, 0);
    fl->addWidget(rows[r].edit, r, 1);
    QLineEdit* edit = rows[r].edit;
    auto* b = button(folders, rows[r].button_name, "...");
    // edit is copied into the outer lambda, so each button opens the picker for its own row's box.
    connect(b, &QPushButton::clicked, this, [this, edit] { ui::run_guarded([&] { pick_folder(edit); }); });
    fl->addWidget(b, r, 2);
  }
  layout->addWidget(folders);

  auto* rails = new QGroupBox(this);
  rails->setObjectName("Frame_rails");
  ui::set_caption(rails, Txt(390));
  auto* rl = new QGridLayout(rails);
  chk_ignore_timeout = new QCheckBox(rails);
  chk_ignore_timeout->setObjectName("chk_ignore_timeout");
  ui::set_caption(chk_ignore_timeout, Txt(391));
  chk_ignore_timeout->setChecked(c.Ignore_Timeout != 0);
  rl->addWidget(chk_ignore_timeout, 0, 0, 1, 2);
  txt_preamble_bits = box(rails, "txt_preamble_bits", std::to_string(c.Preamble_Bits));
  txt_timing = box(rails, "txt_timing", std::to_string(c.Pausenzeit));
  txt_preamble_bits->setMinimumWidth(80);
  txt_timing->setMinimumWidth(80);
  rl->addWidget(label(rails, "Lab_preamble", Txt(392)), 1, 0);
  rl->addWidget(txt_preamble_bits, 1, 1);
  rl->addWidget(label(rails, "Lab_Timing", Txt(395)), 2, 0);
  rl->addWidget(txt_timing, 2, 1);
  layout->addWidget(rails);

  auto* buttons = new QHBoxLayout;
  auto* ok = button(this, "cmd_ok", "OK");
  auto* cancel = button(this, "cmd_cancel", OwnText("sd_cancel"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { cmd_ok_Click(); }); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_optionen::pick_folder(QLineEdit* edit) {
  const auto folder = ctx().dialogs().pick_folder(Txt(387), edit->text().toStdString());
  // A cancelled or empty pick leaves the box as it is; the empty check also keeps back() below
  // valid.
  if (!folder || folder->empty()) return;
  std::string f = *folder;
  // For example, /data/sounds becomes /data/sounds/, while a path already ending in '/' is kept as
  // it is.
  if (f.back() != '/') f += '/';
  edit->setText(QString::fromStdString(f));
}

void frm_optionen::cmd_ok_Click() {
  auto& c = ctx();
  c.LoadLastProjekt = chk_last_projekt->isChecked() ? 1 : 0;
  c.Ignore_Timeout = chk_ignore_timeout->isChecked() ? 1 : 0;
  if (Combo_lan->currentIndex() >= 0) c.Sprache = static_cast<Integer>(Combo_lan->currentIndex());
  // The paths are taken as typed; only picked folders are sure to end in '/'.
  c.Std_Projekt_Pfad = txt_std_pfad->text().toStdString();
  take_integer(c.Preamble_Bits, leading_number(txt_preamble_bits));  // the next start limits both
  take_integer(c.Pausenzeit, leading_number(txt_timing));
  c.StdScriptdir = txt_std_script_pfad->text().toStdString();
  c.StdFilterdir = txt_std_Filter_pfad->text().toStdString();
  accept();
}

frm_soundkarte::frm_soundkarte(QWidget* parent) : QDialog(parent) {
  auto& c = ctx();
  setObjectName("frm_soundkarte");
  setWindowTitle(QStringLiteral("Auswahl Soundkarte"));
  test_path_ = c.Shared_Data_Path + "ok.wav";
  auto* layout = new QGridLayout(this);
  cboSound = new QComboBox(this);
  cboSound->setObjectName("cboSound");
  cboSound->setMinimumContentsLength(30);
  std::size_t count = 0;
  // If the device query throws, the list stays empty with count 0, and the dialog still opens.
  try {
    for (const auto& d : audio_out::audio_backend().devices()) {
      cboSound->addItem(QString::fromStdString(d.description));
      ++count;
    }
  } catch (const std::exception&) {
  }
  cboSound->setCurrentIndex(audio_out::sound_card_position(c.Soundcard, count));
  // Selected_Card is the 1-based card number: entry 0 is card 1, and no entry (-1) gives 0. It is
  // set here because the signal below is connected only afterwards.
  Selected_Card = static_cast<Integer>(cboSound->currentIndex() + 1);
  connect(cboSound, &QComboBox::currentIndexChanged, this,
          [this](int i) { Selected_Card = static_cast<Integer>(i + 1); });
  auto* test = button(this, "cmd_test", "Test");
  connect(test, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { cmd_test_Click(); }); });
  lab_err = label(this, "lab_err", "");
  lab_err->setMinimumWidth(60);
  Slider1 = new QSlider(Qt::Horizontal, this);
  Slider1->setObjectName("Slider1");
  // Slider positions 0..49 stand for buffers of 10..500 ms, in steps of 10 ms.
  Slider1->setRange(0, 49);
  Slider1->setSingleStep(1);
  Slider1->setPageStep(5);
  lab_buff = label(this, "lab_buff", "");
  lab_buff->setMinimumWidth(60);
  // For example, position 0 shows 10 ms and position 49 shows 500 ms.
  auto show_buffer = [this](int p) { ui::set_caption(lab_buff, std::to_string(p * 10 + 10) + " ms"); };
  connect(Slider1, &QSlider::valueChanged, this, show_buffer);
  // Stored lengths outside 0..49 are clamped so the slider can show them.
  Slider1->setValue(static_cast<int>(std::clamp<Long>(c.BufferLen, 0, 49)));
  // The label is set directly because setValue emits nothing when the value does not change, for
  // example a stored 0 on a slider that starts at 0.
  show_buffer(Slider1->value());
  layout->addWidget(cboSound, 0, 0, 1, 2);
  layout->addWidget(test, 0, 2);
  layout->addWidget(lab_err, 0, 3);
  layout->addWidget(Slider1, 1, 0, 1, 3);
  layout->addWidget(lab_buff, 1, 3);
  auto* ok = button(this, "btn_ok", "OK");
  auto* cancel = button(this, "btn_cancel", OwnText("sd_cancel"));
  layout->addWidget(ok, 2, 2);
  layout->addWidget(cancel, 2, 3);
  connect(ok, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { btn_ok_Click(); }); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

frm_soundkarte::~frm_soundkarte() = default;

void frm_soundkarte::cmd_test_Click() {
  // Any output left from the previous test is released before a new one starts.
  output_.reset();
  TestSound sound = PlayTestSound(test_path_, Selected_Card);
  QPalette p = lab_err->palette();
  if (sound.ok()) {
    // The output is kept in the dialog, so the sound it plays lives past this handler, until the
    // next test or until the dialog is destroyed.
    output_ = std::move(sound.output);
    p.setColor(QPalette::WindowText, QColor(0, 255, 0));
    ui::set_caption(lab_err, "OK");
  } else {
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    ui::set_caption(lab_err, "Error");
  }
  lab_err->setPalette(p);
}

void frm_soundkarte::btn_ok_Click() {
  auto& c = ctx();
  // With no devices listed, the card is stored as 0, whatever Selected_Card holds.
  c.Soundcard = cboSound->count() > 0 ? Selected_Card : 0;
  // The slider position is stored, not the millisecond value it shows.
  c.BufferLen = Slider1->value();
  accept();
}

}  // namespace sounddesk
