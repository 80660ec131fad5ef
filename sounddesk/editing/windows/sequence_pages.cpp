// Pages 2 and 3: sequence sounds with the switch-gear volume, the sound keys of CV 310 to 313, the
// servos and pantographs; the random generators and the switch inputs.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>

#include "common/project/project_cvs.h"
#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/qt_text.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/editing/windows/sample_list_model.h"
#include "sounddesk/editing/windows/sound_pages.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/project/Module1.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {
namespace {

using ui::make_twips;

// Yields the list's selected row, or -1 when nothing is selected (Qt's currentIndex). Callers test
// for -1 before they store anything.
int index_of(const QComboBox* list) { return list->currentIndex(); }

// The sequence rows of the pantograph frame; the others sit in the sequence frame in this order.
constexpr int kPantoRows[] = {10, 11, 12};
// The sequence frame's thirteen rows, top to bottom. Together with kPantoRows they cover rows 0 to
// 15 once each, so every Label6, Combo_Abl and Combo_Abl_V slot gets built exactly once.
constexpr int kSequenceFrameRows[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15};
// Rows 5, 6, 7 and 9 to 13 get no visible volume list. Row 8 keeps its list because it mirrors the
// switch-gear volume (see Combo_Abl_V_Click).
bool volume_hidden(int i) { return i == 5 || i == 6 || i == 7 || (i >= 9 && i <= 13); }

// CV 310 to 313: list index -> value, and value -> list index (-1: not in the table).
Integer cv310_value(int x) { return x == 0 ? 255 : x == 1 ? 0 : static_cast<Integer>(x - 1); }
// The CV 310 lists hold Txt(21) and then F0 to F28. Entry 0 stands for 255 and entry k+1 for key
// k. Example: F5 is entry 6, and cv310_value(6) = 5. A stored 5 gives cv310_index(5) = 6.
int cv310_index(int v) { return v == 255 ? 0 : v >= 0 && v <= 28 ? v + 1 : -1; }
// The CV 311 list has the same entries, but entry 0 stands for 0 and entry 1 (F0) for 29. Entry
// k+1 still stands for key k, so entry 4 gives 3.
Integer cv311_value(int x) { return x == 0 ? 0 : x == 1 ? 29 : static_cast<Integer>(x - 1); }
// Inverse of cv311_value. A stored 0 gives entry 0, a stored 29 gives entry 1, 1 to 28 give v+1,
// and anything else gives -1. Refresh_Sound_Keys then leaves the list's selection alone.
int cv311_index(int v) { return v == 0 ? 0 : v >= 1 && v <= 28 ? v + 1 : v == 29 ? 1 : -1; }

// The switch-gear set number of the current loco set, or 0 without one. It serves as an index into
// ctx().HGSets, so slot 0 is what gets used when no set is open.
Integer hg_set() {
  cls_Lokset* a = Akt_Sound_Lokset();
  return a ? a->HGSchaltwerk.HGSchaltwerkNr() : 0;
}

// Builds a key caption, for example key_entry(7) = "F7".
std::string key_entry(int k) { return "F" + std::to_string(k); }

// Refills a list but keeps its selected row when that row still exists, otherwise it selects
// nothing. The signal blocker covers clear, addItems and setCurrentIndex. Without it, refilling
// would fire the Click handlers and write row 0 or -1 into the project.
void set_items(QComboBox* list, const std::vector<std::string>& items) {
  const int keep = list->currentIndex();
  QStringList l;
  for (const auto& s : items) l << QString::fromStdString(s);
  const QSignalBlocker quiet(list);
  list->clear();
  list->addItems(l);
  list->setCurrentIndex(keep < list->count() ? keep : -1);
}

}  // namespace

// Lays out page 2 in twips. Rows are 360 apart, and each row's label sits 45 below its lists so
// the text lines up with them.
void Sound_Pages::Build_Sequence_Page(QWidget* page) {
  auto* abl = make_twips<QGroupBox>(page, "Frame_Abl", 120, 120, 6600, 6120);
  make_twips<QLabel>(abl, "lab_abl_sample", 2340, 255, 2400, 255);
  make_twips<QLabel>(abl, "lab_abl_volume", 4860, 255, 1500, 255);
  auto* panto_sounds = make_twips<QGroupBox>(page, "Frame_Panto_Sounds", 6840, 6960, 6360, 1680);
  // Builds one sequence row in the given frame at the given top. The sample list uses the row's
  // own model in sequence_samples_, so each row can offer different samples. All volume lists
  // share volumes_. The row number is captured so each handler knows which slot to write.
  auto make_row = [this](QWidget* frame, int i, int top) {
    Label6[i] = make_twips<QLabel>(frame, ui::indexed_name("Label6", i), 120, top + 45, 2160, 255);
    Combo_Abl[i] = make_twips<QComboBox>(frame, ui::indexed_name("Combo_Abl", i), 2340, top, 2400, 315);
    Combo_Abl[i]->setModel(sequence_samples_[static_cast<std::size_t>(i)].get());
    Combo_Abl_V[i] = make_twips<QComboBox>(frame, ui::indexed_name("Combo_Abl_V", i), 4860, top, 1215, 315);
    Combo_Abl_V[i]->setModel(volumes_);
    Combo_Abl_V[i]->setVisible(!volume_hidden(i));
    const auto row = static_cast<Integer>(i);
    connect(Combo_Abl[i], &QComboBox::currentIndexChanged, this, ui::guarded([this, row](int) { Combo_Abl_Click(row); }));
    connect(Combo_Abl_V[i], &QComboBox::currentIndexChanged, this,
            ui::guarded([this, row](int) { Combo_Abl_V_Click(row); }));
  };
  // Sequence rows start at 540 in Frame_Abl. Row 0 sits at 540 and row 15, the thirteenth
  // position, at 540 + 12 × 360 = 4860, just above lab_hg_schaltwerk at 5265.
  int top = 540;
  for (int i : kSequenceFrameRows) {
    make_row(abl, i, top);
    top += 360;
  }
  // Row 7 is hidden completely: its label and sample list here, and its volume list already
  // through volume_hidden(7).
  Label6[7]->setVisible(false);
  Combo_Abl[7]->setVisible(false);
  // The three pantograph rows restart at 300 inside Frame_Panto_Sounds, so they sit at 300, 660
  // and 1020.
  top = 300;
  for (int i : kPantoRows) {
    make_row(panto_sounds, i, top);
    top += 360;
  }
  make_twips<QLabel>(abl, "lab_hg_schaltwerk", 120, 5265, 4620, 255);
  // The switch-gear volume list shares volumes_ with the rows, so its indexes match Combo_Abl_V[8]
  // one to one.
  Combo_HG_V = make_twips<QComboBox>(abl, "Combo_HG_V", 4860, 5220, 1215, 315);
  Combo_HG_V->setModel(volumes_);
  cmd_schaltwerk3 = make_twips<QPushButton>(abl, "cmd_schaltwerk3", 120, 5640, 6240, 375);
  connect(Combo_HG_V, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { Combo_HG_V_Click(); }));
  // The button only runs the context's cmd_schaltwerk3_Click hook. When that hook is empty, a
  // click does nothing.
  connect(cmd_schaltwerk3, &QPushButton::clicked, this, ui::guarded([](bool) {
            const auto& hook = ctx().Hooks.cmd_schaltwerk3_Click;
            if (hook) hook();
          }));

  auto* keys = make_twips<QGroupBox>(page, "Frame_Tasten", 120, 6360, 6600, 2280);
  const char* key_labels[] = {"lab_cv310", "lab_cv311", "lab_cv312", "lab_cv313"};
  QComboBox** key_lists[] = {&Combo_CV310, &Combo_CV311, &Combo_CV312, &Combo_CV313};
  // Four key rows. Each list's object name is taken from its label's name, for example lab_cv312
  // becomes Combo_CV312, so Apply_Texts can find the labels by name.
  for (int r = 0; r < 4; ++r) {
    make_twips<QLabel>(keys, key_labels[r], 120, 345 + 360 * r, 3360, 255);
    *key_lists[r] = make_twips<QComboBox>(keys, QString(key_labels[r]).replace("lab_cv", "Combo_CV"), 3600, 300 + 360 * r,
                                          2760, 315);
  }
  // The invert box sits below the fourth row, at 1800 = 300 + 360 × 4. It only affects the value
  // written for CV 313.
  chk_cv313_inv = make_twips<QCheckBox>(keys, "chk_cv313_inv", 3600, 1800, 2760, 315);
  connect(Combo_CV310, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { Combo_CV310_Click(); }));
  connect(Combo_CV311, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { Combo_CV311_Click(); }));
  connect(Combo_CV312, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { Combo_CV312_Click(); }));
  connect(Combo_CV313, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { Combo_CV313_Click(); }));
  // Toggling the invert box rewrites CV 313 through the same handler as the list, so the stored
  // value picks up or drops the +100 at once.
  connect(chk_cv313_inv, &QCheckBox::toggled, this, ui::guarded([this](bool) { Combo_CV313_Click(); }));

  // At 2115 twips high, the servo frame fits four rows. Akt_Servos grows it to 3500 when servos 5
  // to 8 are shown.
  Frame9 = make_twips<QGroupBox>(page, "Frame9", 6840, 720, 6360, 2115);
  make_twips<QLabel>(Frame9, "lab_servo_head", 1440, 255, 3000, 255);
  // Eight servo rows captioned Servo1 to Servo8. Rows 5 to 8 start hidden, and only Akt_Servos
  // shows them.
  for (int n = 0; n < 8; ++n) {
    lab_Servo[n] = make_twips<QLabel>(Frame9, ui::indexed_name("lab_Servo", n), 120, 585 + 360 * n, 1200, 255);
    lab_Servo[n]->setText(QStringLiteral("Servo%1").arg(n + 1));
    Combo_Servo[n] = make_twips<QComboBox>(Frame9, ui::indexed_name("Combo_Servo", n), 1440, 540 + 360 * n, 3000, 315);
    const auto row = static_cast<Integer>(n);
    connect(Combo_Servo[n], &QComboBox::currentIndexChanged, this, ui::guarded([this, row](int) { Combo_Servo_Click(row); }));
    if (n >= 4) {
      lab_Servo[n]->setVisible(false);
      Combo_Servo[n]->setVisible(false);
    }
  }

  // The pantograph frame starts right below the four-row servo frame. Akt_Servos moves it down to
  // 4320 when the servo frame grows.
  Frame10 = make_twips<QGroupBox>(page, "Frame10", 6840, 2880, 6360, 2460);
  make_twips<QLabel>(Frame10, "lab_panto_taste", 480, 300, 1200, 255);
  make_twips<QLabel>(Frame10, "lab_panto_richt", 1800, 300, 2400, 255);
  make_twips<QLabel>(Frame10, "lab_panto_sound", 4320, 300, 1920, 255);
  // Four pantograph rows, each with a number label, a key list, a direction list and a sound check
  // box. All three controls pass the row to their handler.
  for (int n = 0; n < 4; ++n) {
    const int row_top = 600 + 360 * n;
    make_twips<QLabel>(Frame10, ui::indexed_name("lab_Panto", n), 120, row_top + 45, 300, 255)
        ->setText(QString::number(n + 1));
    Combo_Panto[n] = make_twips<QComboBox>(Frame10, ui::indexed_name("Combo_Panto", n), 480, row_top, 1200, 315);
    Combo_Panto_Richt[n] = make_twips<QComboBox>(Frame10, ui::indexed_name("Combo_Panto_Richt", n), 1800, row_top, 2400, 315);
    Combo_Panto_Sound[n] = make_twips<QCheckBox>(Frame10, ui::indexed_name("Combo_Panto_Sound", n), 4320, row_top, 300, 315);
    const auto row = static_cast<Integer>(n);
    connect(Combo_Panto[n], &QComboBox::currentIndexChanged, this, ui::guarded([this, row](int) { Combo_Panto_Click(row); }));
    connect(Combo_Panto_Richt[n], &QComboBox::currentIndexChanged, this,
            ui::guarded([this, row](int) { Combo_Panto_Richt_Click(row); }));
    connect(Combo_Panto_Sound[n], &QCheckBox::toggled, this, ui::guarded([this, row](bool) { Combo_Panto_Sound_Click(row); }));
  }
  chk_panto_deakt = make_twips<QCheckBox>(Frame10, "chk_panto_deakt", 120, 2040, 6120, 315);
  connect(chk_panto_deakt, &QCheckBox::toggled, this, ui::guarded([this](bool) { chk_panto_deakt_Click(); }));
}

// Lays out page 3: eight random generators in Frame_Zuf and four switch inputs in Frame_Reed.
void Sound_Pages::Build_Random_Page(QWidget* page) {
  auto* zuf = make_twips<QGroupBox>(page, "Frame_Zuf", 120, 120, 11520, 3840);
  // Column heads for the generator table, each with its left edge and width. The 495-twip height
  // gives room for the two wrapped lines.
  const struct {
    const char* name;
    int left, width;
  } heads[] = {{"lab_zuf_sample", 240, 2655},   {"lab_zuf_volume", 3000, 1215}, {"lab_zuf_min", 4320, 1400},
               {"lab_zuf_max", 5820, 1400},     {"lab_zuf_dauer", 7320, 1400},  {"lab_zuf_stand", 8820, 1200},
               {"lab_zuf_fahrt", 10080, 1200}};
  for (const auto& h : heads) make_twips<QLabel>(zuf, h.name, h.left, 240, h.width, 495)->setWordWrap(true);
  // Generator rows start at 780, below the two-line heads, and are 360 apart. The sample lists
  // share general_samples_ with the switch inputs.
  for (int i = 0; i < 8; ++i) {
    const int top = 780 + 360 * i;
    const auto row = static_cast<Integer>(i);
    Combo_Zuf[i] = make_twips<QComboBox>(zuf, ui::indexed_name("Combo_Zuf", i), 240, top, 2655, 315);
    Combo_Zuf[i]->setModel(general_samples_.get());
    Combo_Zuf_V[i] = make_twips<QComboBox>(zuf, ui::indexed_name("Combo_Zuf_V", i), 3000, top, 1215, 315);
    Combo_Zuf_V[i]->setModel(volumes_);
    txt_Zuf_Min[i] = make_twips<QLineEdit>(zuf, ui::indexed_name("txt_Zuf_Min", i), 4320, top, 1100, 315);
    txt_Zuf_Max[i] = make_twips<QLineEdit>(zuf, ui::indexed_name("txt_Zuf_Max", i), 5820, top, 1100, 315);
    txt_Zuf_Dauer[i] = make_twips<QLineEdit>(zuf, ui::indexed_name("txt_Zuf_Dauer", i), 7320, top, 1100, 315);
    chk_Zuf_Stand[i] = make_twips<QCheckBox>(zuf, ui::indexed_name("chk_Zuf_Stand", i), 8820, top, 300, 315);
    chk_Zuf_Fahrt[i] = make_twips<QCheckBox>(zuf, ui::indexed_name("chk_Zuf_Fahrt", i), 10080, top, 300, 315);
    connect(Combo_Zuf[i], &QComboBox::currentIndexChanged, this, ui::guarded([this, row](int) { Combo_Zuf_Click(row); }));
    connect(Combo_Zuf_V[i], &QComboBox::currentIndexChanged, this, ui::guarded([this, row](int) { Combo_Zuf_V_Click(row); }));
    connect(chk_Zuf_Stand[i], &QCheckBox::toggled, this, ui::guarded([this, row](bool) { chk_Zuf_Stand_Click(row); }));
    connect(chk_Zuf_Fahrt[i], &QCheckBox::toggled, this, ui::guarded([this, row](bool) { chk_Zuf_Fahrt_Click(row); }));
  }
  auto* reed = make_twips<QGroupBox>(page, "Frame_Reed", 120, 4080, 7200, 2340);
  make_twips<QLabel>(reed, "lab_reed_sample", 840, 240, 2655, 495);
  make_twips<QLabel>(reed, "lab_reed_volume", 3600, 240, 1215, 495);
  make_twips<QLabel>(reed, "lab_reed_dauer", 4920, 240, 1500, 495)->setWordWrap(true);
  // Four switch inputs captioned In 1 to In 4, laid out like the generator rows but with only
  // sample, volume and duration.
  for (int i = 0; i < 4; ++i) {
    const int top = 780 + 360 * i;
    const auto row = static_cast<Integer>(i);
    make_twips<QLabel>(reed, ui::indexed_name("lab_In", i), 120, top + 45, 600, 255)
        ->setText(QStringLiteral("In %1").arg(i + 1));
    Combo_Reed[i] = make_twips<QComboBox>(reed, ui::indexed_name("Combo_Reed", i), 840, top, 2655, 315);
    Combo_Reed[i]->setModel(general_samples_.get());
    Combo_Reed_V[i] = make_twips<QComboBox>(reed, ui::indexed_name("Combo_Reed_V", i), 3600, top, 1215, 315);
    Combo_Reed_V[i]->setModel(volumes_);
    txt_Reed_Dauer[i] = make_twips<QLineEdit>(reed, ui::indexed_name("txt_Reed_Dauer", i), 4920, top, 1100, 315);
    connect(Combo_Reed[i], &QComboBox::currentIndexChanged, this, ui::guarded([this, row](int) { Combo_Reed_Click(row); }));
    connect(Combo_Reed_V[i], &QComboBox::currentIndexChanged, this,
            ui::guarded([this, row](int) { Combo_Reed_V_Click(row); }));
  }
  // Wires every numeric field. Kinds 0 to 2 are the eight generators' minimum, maximum and loop
  // duration. Kind 3 is the four inputs' duration. Each field gets this object as event filter,
  // and each text change goes to Value_Field_Change with its kind and row.
  for (int kind = 0; kind < 4; ++kind) {
    for (Integer i = 0; i < (kind == 3 ? 4 : 8); ++i) {
      QLineEdit* box = value_field(kind, i);
      box->installEventFilter(this);
      connect(box, &QLineEdit::textChanged, this, ui::guarded([this, kind, i](const QString&) { Value_Field_Change(kind, i); }));
    }
  }
}

void Sound_Pages::Apply_Texts() {
  // Sets the caption of the named object found among the main window's descendants. When no object
  // has that name, nothing happens, so captions for pages not built yet are skipped.
  auto cap = [this](const char* name, const std::string& text) {
    if (auto* w = parent()->findChild<QObject*>(name)) ui::set_caption(w, text);
  };
  // The pages' owner is the main window; its children carry the names.
  cap("Frame5", Txt(17));
  cap("lab_func_sample", "Sample");
  cap("lab_func_volume", Txt(18));
  cap("lab_func_loop", "Loop");
  cap("lab_func_short", "Short");
  cap("lab_func_vwrw", "Vw  Rw");
  cap("lab_func_fahrt", "Fahrt");
  cap("lab_func_sonstige", Txt(344));
  cap("Frame_Abl", Txt(19));
  cap("lab_abl_sample", "Sample");
  cap("lab_abl_volume", Txt(18));
  // One caption per sequence row, in row order 0 to 15. This includes rows 10 to 12 in the
  // pantograph frame and the hidden row 7.
  const std::string row_captions[16] = {Txt(22),  Txt(23),  Txt(24),  Txt(25), Txt(91), Txt(112),
                                        Txt(113), "Wagengeräusch", Txt(114), Txt(116), "Panto rauf Anschlag",
                                        "Panto runter Luft", "Panto runter Anschlag", Txt(117), Txt(118), Txt(180)};
  for (int i = 0; i < 16; ++i) ui::set_caption(Label6[i], row_captions[i]);
  cap("Frame_Panto_Sounds", "Pantographen an FA4-FA7 Sounds");
  cap("lab_hg_schaltwerk", Txt(115));
  ui::set_caption(cmd_schaltwerk3, Txt(131));
  cap("Frame_Tasten", Txt(20));
  cap("lab_cv310", Txt(26));
  cap("lab_cv311", Txt(27));
  cap("lab_cv312", Txt(28));
  cap("lab_cv313", Txt(92));
  ui::set_caption(chk_cv313_inv, "Invertiert");
  // The key tables. always is Txt(21) plus F0 to F28 (30 entries). none and off are one heading
  // plus F1 to F28 (29 entries). For those two, entry k is key k, which is why CV 312 stores the
  // list index as it stands.
  std::vector<std::string> always{Txt(21)}, none{Txt(98)}, off{Txt(93)};
  for (int k = 0; k <= 28; ++k) always.push_back(key_entry(k));
  for (int k = 1; k <= 28; ++k) {
    none.push_back(key_entry(k));
    off.push_back(key_entry(k));
  }
  set_items(Combo_CV310, always);
  set_items(Combo_CV311, always);
  set_items(Combo_CV312, none);
  set_items(Combo_CV313, off);
  ui::set_caption(Frame9, "Servos");
  cap("lab_servo_head", Txt(371));
  // Servo list layout: entry 0 is Txt(93), 1 to 28 are F1 to F28, and 29 to 32 are the four named
  // functions, with entry 29 then replaced by Txt(367). After that come Panto1 to Panto4 (33 to
  // 36), F1-F2 to F11-F12 (37 to 47), F3-F6 to F5-F8 (48 to 50) and Event 1 to 16 (51 to 66).
  std::vector<std::string> servo{Txt(93)};
  for (int k = 1; k <= 28; ++k) servo.push_back(key_entry(k));
  for (const char* s : {"Fahrrichtung", "Tür vorw.", "Tür rückw.", "Fahrt/Stand"}) servo.push_back(s);
  servo[29] = Txt(367);
  for (int k = 1; k <= 4; ++k) servo.push_back("Panto" + std::to_string(k));
  for (int k = 1; k <= 11; ++k) servo.push_back(key_entry(k) + "-F" + std::to_string(k + 1));
  for (int k = 3; k <= 5; ++k) servo.push_back(key_entry(k) + "-F" + std::to_string(k + 3));
  for (int k = 1; k <= 16; ++k) servo.push_back("Event " + std::to_string(k));
  // All eight servos share the same 67 entries. Servo_Index_to_Code and Servo_Code_to_Index
  // translate between entry and stored code.
  for (auto* list : Combo_Servo) set_items(list, servo);
  ui::set_caption(Frame10, Txt(351));
  cap("lab_panto_taste", Txt(182));
  cap("lab_panto_richt", Txt(242));
  cap("lab_panto_sound", Txt(349));
  ui::set_caption(chk_panto_deakt, Txt(350));
  // Pantograph key list: entry 0 is "-", entries 1 to 28 are F1 to F28, 29 is F0 and 30 is MAN.
  // Refresh_Pantos relies on 30 being the last entry.
  std::vector<std::string> panto{"-"};
  for (int k = 1; k <= 28; ++k) panto.push_back(key_entry(k));
  panto.push_back("F0");
  panto.push_back("MAN");
  // Four direction entries. The direction's list index is stored in cls_Panto as it stands.
  const std::vector<std::string> richt{Txt(345), Txt(368), Txt(369), Txt(348)};
  for (int n = 0; n < 4; ++n) {
    set_items(Combo_Panto[n], panto);
    set_items(Combo_Panto_Richt[n], richt);
  }
  cap("Frame_Zuf", Txt(29));
  cap("lab_zuf_sample", "Sample");
  cap("lab_zuf_volume", Txt(18));
  cap("lab_zuf_min", "Intervall min. [s]");
  cap("lab_zuf_max", "Intervall max. [s]");
  cap("lab_zuf_dauer", "Loop- Dauer [s]");
  cap("lab_zuf_stand", Txt(30));
  cap("lab_zuf_fahrt", Txt(31));
  cap("Frame_Reed", Txt(33));
  cap("lab_reed_sample", "Sample");
  cap("lab_reed_volume", Txt(18));
  cap("lab_reed_dauer", Txt(32));
}

// ---- sequence sounds and switch gear ----

void Sound_Pages::Combo_Abl_Click(Integer i) {
  // Writes both the row's sample and its current volume into the sequence sounds, then marks the
  // project modified. The sample comes from the row's own model, looked up by the selected row.
  cls_Lokset* a = Akt_Sound_Lokset();
  if (Pages_Locked() || !a) return;
  const auto row = static_cast<std::size_t>(i);
  a->AblaufSounds.set_Sample(i, sequence_samples_[row]->Sample_At(index_of(Combo_Abl[row])));
  a->AblaufSounds.set_Volume(i, static_cast<Integer>(index_of(Combo_Abl_V[row])));
  Set_Modified(true);
}

// Only a real selection is stored. The project is marked modified only when the row's volume, or
// for row 8 the switch-gear volume, actually changed.
void Sound_Pages::Combo_Abl_V_Click(Integer i) {
  cls_Lokset* a = Akt_Sound_Lokset();
  if (Pages_Locked() || !a) return;
  const auto v = static_cast<Integer>(index_of(Combo_Abl_V[static_cast<std::size_t>(i)]));
  if (v < 0) return;
  bool changed = a->AblaufSounds.Volume(i) != v;
  a->AblaufSounds.set_Volume(i, v);
  // Row 8 is the switch-gear row. Its volume is also written to the current switch-gear set and
  // mirrored into Combo_HG_V. That list's handler sets row 8 back to the same index, and Qt sends
  // no further signal for an unchanged index, so the two handlers do not loop.
  if (i == 8) {
    auto& set = ctx().HGSets[static_cast<std::size_t>(hg_set())];
    changed = changed || set.HGVOLUME != v;
    set.HGVOLUME = v;
    Combo_HG_V->setCurrentIndex(v);
  }
  // Volumes are project data: without the mark, closing would lose them.
  if (changed) Set_Modified(true);
}

// Stores the volume in the current switch-gear set only while Event_Lock is 0, but mirrors the
// choice into row 8's list every time. The mirror only fires Combo_Abl_V_Click when the index
// differs.
void Sound_Pages::Combo_HG_V_Click() {
  const int v = index_of(Combo_HG_V);
  if (v < 0) return;
  if (common_ctx().Event_Lock == 0) {
    auto& set = ctx().HGSets[static_cast<std::size_t>(hg_set())];
    if (set.HGVOLUME != v) {
      set.HGVOLUME = static_cast<Integer>(v);
      Set_Modified(true);
    }
  }
  Combo_Abl_V[8]->setCurrentIndex(v);
}

// Needs a current loco set, since the pointer is used without a check. When a switch-gear set is
// chosen (n > 0), row 8 shows that set's volume instead of the stored row volume. A volume list is
// only touched when its index differs, so no needless change signals are sent.
void Sound_Pages::Refresh_Sequence() {
  cls_Lokset& a = *Akt_Sound_Lokset();
  const Integer n = a.HGSchaltwerk.HGSchaltwerkNr();
  for (int i = 0; i < 16; ++i) {
    const auto row = static_cast<Integer>(i);
    const int volume = n > 0 && i == 8 ? ctx().HGSets[static_cast<std::size_t>(n)].HGVOLUME : a.AblaufSounds.Volume(row);
    if (Combo_Abl_V[i]->currentIndex() != volume) Combo_Abl_V[i]->setCurrentIndex(volume);
    // The stored number stays when the row does not offer its sample.
    Combo_Abl[i]->setCurrentIndex(sequence_samples_[static_cast<std::size_t>(i)]->Row_Of(a.AblaufSounds.Sample(row)));
  }
}

// Shows the switch-gear volume of the current set, or of slot 0 without one. The button turns
// green while a switch-gear set is chosen and white for set 0.
void Sound_Pages::Refresh_Switch_Gear() {
  const Integer n = hg_set();
  Combo_HG_V->setCurrentIndex(ctx().HGSets[static_cast<std::size_t>(n)].HGVOLUME);
  cmd_schaltwerk3->setStyleSheet(n == 0 ? QStringLiteral("background-color: rgb(255, 255, 255);")
                                        : QStringLiteral("background-color: rgb(50, 255, 50);"));
}

// ---- sound keys ----

void Sound_Pages::Combo_CV310_Click() {
  // Does nothing without a selection. Otherwise the entry becomes a CV value through cv310_value,
  // for example entry 0 gives 255.
  if (Pages_Locked() || index_of(Combo_CV310) < 0) return;
  Set_CV_Value(310, cv310_value(index_of(Combo_CV310)));
  Set_Modified(true);
}

void Sound_Pages::Combo_CV311_Click() {
  if (Pages_Locked() || index_of(Combo_CV311) < 0) return;
  Set_CV_Value(311, cv311_value(index_of(Combo_CV311)));
  Set_Modified(true);
}

void Sound_Pages::Combo_CV312_Click() {
  if (Pages_Locked() || index_of(Combo_CV312) < 0) return;
  // Entry k of the none list is key k and entry 0 is the heading, so the index is written
  // unchanged.
  Set_CV_Value(312, index_of(Combo_CV312));
  Set_Modified(true);
}

// Entry 0 writes 0, and F1 to F28 write their key number, plus 100 when inverted. Example: F5 with
// the box checked stores 105.
void Sound_Pages::Combo_CV313_Click() {
  if (Pages_Locked()) return;
  const int x = index_of(Combo_CV313);
  if (x == 0) Set_CV_Value(313, 0);
  else if (x >= 1 && x <= 28) Set_CV_Value(313, chk_cv313_inv->isChecked() ? x + 100 : x);
  Set_Modified(true);
}

// Selects the entries matching CVs 310 to 313. A value with no entry leaves that list's selection
// as it was. For CV 313, 0 to 28 pick the entry and clear the box, 101 to 128 pick the entry for
// value minus 100 and check the box (for example 112 gives F12, inverted), and other values change
// nothing.
void Sound_Pages::Refresh_Sound_Keys() {
  const auto select = [](QComboBox* list, int index) {
    if (index >= 0) list->setCurrentIndex(index);
  };
  select(Combo_CV310, cv310_index(Get_CV_Wert(310)));
  select(Combo_CV311, cv311_index(Get_CV_Wert(311)));
  const int v312 = Get_CV_Wert(312);
  select(Combo_CV312, v312 <= 28 ? v312 : -1);
  const int v313 = Get_CV_Wert(313);
  if (v313 <= 28) {
    Combo_CV313->setCurrentIndex(v313);
    chk_cv313_inv->setChecked(false);
  } else if (v313 >= 101 && v313 <= 128) {
    Combo_CV313->setCurrentIndex(v313 - 100);
    chk_cv313_inv->setChecked(true);
  }
}

// ---- servos and pantographs ----

void Sound_Pages::Combo_Servo_Click(Integer n) {
  // Writes the chosen entry's code into the servo's CV, then runs the Redraw_CV_List hook so the
  // CV list shows the new value before the project is marked modified.
  if (Pages_Locked()) return;
  const int x = index_of(Combo_Servo[static_cast<std::size_t>(n)]);
  if (x < 0) return;
  Set_CV_Value(Get_Servo_CV(n), Servo_Index_to_Code(static_cast<Integer>(x)));
  Run_Hook(ctx().Hooks.Redraw_CV_List);
  Set_Modified(true);
}

// The Event_Lock_Raised object lives for the whole method. Servo rows 5 to 8 are shown only while
// the TR decoder is active. The frames are resized or moved only when that state differs from what
// is on screen: Frame9 grows to 3500 and Frame10 moves to 4320, or both go back.
void Sound_Pages::Akt_Servos() {
  Event_Lock_Raised lock;
  const bool tr = Akt_Project().CDecoder.TRDecoder_Aktiv();
  const bool shown = !lab_Servo[4]->isHidden();
  if (tr && !shown) {
    for (int n = 4; n < 8; ++n) {
      Combo_Servo[n]->setVisible(true);
      lab_Servo[n]->setVisible(true);
    }
    ui::place_twips(Frame9, 6840, 720, 6360, 3500);
    ui::place_twips(Frame10, 6840, 4320, 6360, 2460);
  } else if (!tr && shown) {
    for (int n = 4; n < 8; ++n) {
      Combo_Servo[n]->setVisible(false);
      lab_Servo[n]->setVisible(false);
    }
    ui::place_twips(Frame9, 6840, 720, 6360, 2115);
    ui::place_twips(Frame10, 6840, 2880, 6360, 2460);
  }
  // Selects each servo's entry from the low byte of its CV, for example a CV value of 0x121 is
  // looked up as code 0x21.
  for (Integer n = 0; n < 8; ++n)
    Combo_Servo[static_cast<std::size_t>(n)]->setCurrentIndex(
        Servo_Code_to_Index(static_cast<Byte>(Get_CV_Wert(Get_Servo_CV(n)) & 255)));
}

// set_Funktion may keep a different value than the one offered. The modified mark follows the
// stored value. When the stored value differs from the choice, the list is set back to it under an
// event lock, so the screen matches the data.
void Sound_Pages::Combo_Panto_Click(Integer n) {
  if (Pages_Locked()) return;
  const auto row = static_cast<std::size_t>(n);
  const int x = index_of(Combo_Panto[row]);
  if (x < 0) return;
  cls_Panto& p = ctx().Pantos[row];
  const Integer before = p.Funktion();
  p.set_Funktion(static_cast<Integer>(x));
  if (p.Funktion() != before) Set_Modified(true);
  if (p.Funktion() != x) {
    Event_Lock_Raised lock;
    Combo_Panto[row]->setCurrentIndex(p.Funktion());
  }
}

// Only a real selection that differs from the stored direction is written and marked as modified.
void Sound_Pages::Combo_Panto_Richt_Click(Integer n) {
  if (Pages_Locked()) return;
  const auto row = static_cast<std::size_t>(n);
  const int x = index_of(Combo_Panto_Richt[row]);
  cls_Panto& p = ctx().Pantos[row];
  if (x < 0 || p.Direction() == x) return;
  p.set_Direction(static_cast<Integer>(x));
  Set_Modified(true);
}

void Sound_Pages::Combo_Panto_Sound_Click(Integer n) {
  if (Pages_Locked()) return;
  const auto row = static_cast<std::size_t>(n);
  cls_Panto& p = ctx().Pantos[row];
  // Stores the check box's state only when it differs from the pantograph's stored flag, so
  // re-showing the same state sets no modified mark.
  if (p.Soundabh() == Box_State(Combo_Panto_Sound[row])) return;
  p.set_Soundabh(Box_State(Combo_Panto_Sound[row]));
  Set_Modified(true);
}

// The deactivation flag is kept per loco set in ctx().PantoAus, indexed by the current set's
// index, and only while a sound loco set is open.
void Sound_Pages::chk_panto_deakt_Click() {
  if (Pages_Locked() || !Akt_Sound_Lokset()) return;
  Integer& aus = ctx().PantoAus[static_cast<std::size_t>(Get_Akt_Set_Index())];
  if (aus == Box_State(chk_panto_deakt)) return;
  aus = Box_State(chk_panto_deakt);
  Set_Modified(true);
}

// The check box, the speed limit and the four pantograph rows are all taken from the context. The
// speed limit is read at the current set's index, while the pantograph rows are shared by all
// sets.
void Sound_Pages::Refresh_Pantos() {
  const auto s = static_cast<std::size_t>(Get_Akt_Set_Index());
  chk_panto_deakt->setChecked(ctx().PantoAus[s] != 0);
  // The diesel editor's speed-limit list, once that editor is on its page.
  if (auto* limit = parent()->findChild<QComboBox*>("Combo_Speedlimit")) limit->setCurrentIndex(ctx().SpeedLim[s]);
  for (int n = 0; n < 4; ++n) {
    const cls_Panto& p = ctx().Pantos[static_cast<std::size_t>(n)];
    // A stored function of 31 has no entry: no selection, and the value stays.
    Combo_Panto[n]->setCurrentIndex(p.Funktion() <= 30 ? p.Funktion() : -1);
    Combo_Panto_Richt[n]->setCurrentIndex(p.Direction());
    Combo_Panto_Sound[n]->setChecked(p.Soundabh() != 0);
  }
}

// ---- random generators and switch inputs ----

cls_reed_sounds& Sound_Pages::Get_Reed_Obj(Integer i) {
  // Without the TR decoder, input 4 (i == 3) always uses the reed sounds of the project's loco set
  // Item(1), whatever set is current. Every other input uses the current sound loco set.
  // Element_Range_Error is thrown when there is none.
  cls_project& p = Akt_Project();
  if (i == 3 && !p.CDecoder.TRDecoder_Aktiv() && p.Loksets.Count() >= 1)
    return As_Sound_Lokset(*p.Loksets.Item(1)).ReedSounds;
  cls_Lokset* a = Akt_Sound_Lokset();
  if (!a) throw Element_Range_Error("no current loco set");
  return a->ReedSounds;
}

// Writes the generator's sample and volume together, like Combo_Abl_Click does for the sequence
// rows.
void Sound_Pages::Combo_Zuf_Click(Integer i) {
  cls_Lokset* a = Akt_Sound_Lokset();
  if (Pages_Locked() || !a) return;
  const auto row = static_cast<std::size_t>(i);
  a->ZufGen.set_Sample(i, general_samples_->Sample_At(index_of(Combo_Zuf[row])));
  a->ZufGen.set_Volume(i, static_cast<Integer>(index_of(Combo_Zuf_V[row])));
  Set_Modified(true);
}

void Sound_Pages::Combo_Zuf_V_Click(Integer i) {
  cls_Lokset* a = Akt_Sound_Lokset();
  const int v = index_of(Combo_Zuf_V[static_cast<std::size_t>(i)]);
  if (Pages_Locked() || !a || v < 0) return;
  a->ZufGen.set_Volume(i, static_cast<Integer>(v));
  Set_Modified(true);
}

// Stores the check box state as the generator's flag for sounding while driving.
void Sound_Pages::chk_Zuf_Fahrt_Click(Integer i) {
  cls_Lokset* a = Akt_Sound_Lokset();
  if (Pages_Locked() || !a) return;
  a->ZufGen.set_FahrFlag(i, Box_State(chk_Zuf_Fahrt[static_cast<std::size_t>(i)]));
  Set_Modified(true);
}

// Stores the check box state as the generator's flag for sounding while standing.
void Sound_Pages::chk_Zuf_Stand_Click(Integer i) {
  cls_Lokset* a = Akt_Sound_Lokset();
  if (Pages_Locked() || !a) return;
  a->ZufGen.set_StandFlag(i, Box_State(chk_Zuf_Stand[static_cast<std::size_t>(i)]));
  Set_Modified(true);
}

// The early check on the current set keeps Get_Reed_Obj from throwing for inputs 1 to 3. Input 4
// may still write into loco set Item(1).
void Sound_Pages::Combo_Reed_Click(Integer i) {
  if (Pages_Locked() || !Akt_Sound_Lokset()) return;
  const auto row = static_cast<std::size_t>(i);
  cls_reed_sounds& r = Get_Reed_Obj(i);
  r.set_Sample(i, general_samples_->Sample_At(index_of(Combo_Reed[row])));
  r.set_Volume(i, static_cast<Integer>(index_of(Combo_Reed_V[row])));
  Set_Modified(true);
}

// The modified mark is set only when the input's volume really changes.
void Sound_Pages::Combo_Reed_V_Click(Integer i) {
  const int v = index_of(Combo_Reed_V[static_cast<std::size_t>(i)]);
  if (Pages_Locked() || !Akt_Sound_Lokset() || v < 0) return;
  cls_reed_sounds& r = Get_Reed_Obj(i);
  if (r.Volume(i) == v) return;
  r.set_Volume(i, static_cast<Integer>(v));
  Set_Modified(true);
}

// Kinds 0 to 2 index the eight-row generator fields. Kind 3, and any other kind, indexes the
// four-row input fields, so the row must be below 4 there.
QLineEdit* Sound_Pages::value_field(int kind, Integer i) const {
  const auto row = static_cast<std::size_t>(i);
  switch (kind) {
    case 0: return txt_Zuf_Min[row];
    case 1: return txt_Zuf_Max[row];
    case 2: return txt_Zuf_Dauer[row];
    default: return txt_Reed_Dauer[row];
  }
}

// An empty field is ignored and the stored value stays. Text that is not a number loses its last
// character, and that edit re-enters this handler. Example: pasting "1x2" becomes "1x", then "1",
// which is stored. A number above 255 is replaced by "255", for example 300 becomes 255.
void Sound_Pages::Value_Field_Change(int kind, Integer i) {
  cls_Lokset* a = Akt_Sound_Lokset();
  if (Pages_Locked() || !a) return;
  QLineEdit* box = value_field(kind, i);
  const QString text = box->text();
  if (text.isEmpty()) return;
  bool ok = false;
  const int v = text.toShort(&ok);
  if (!ok) {
    box->setText(text.chopped(1));
    box->setCursorPosition(static_cast<int>(box->text().size()));
    return;
  }
  if (v > 255) {
    box->setText(QStringLiteral("255"));  // stores 255 through this handler again
    box->setCursorPosition(3);
    return;
  }
  const auto value = static_cast<Integer>(v);
  Integer before = 0;
  switch (kind) {
    case 0:
      before = a->ZufGen.IntervalMin(i);
      a->ZufGen.set_IntervalMin(i, value);
      break;
    case 1:
      before = a->ZufGen.IntervalMax(i);
      a->ZufGen.set_IntervalMax(i, value);
      break;
    case 2:
      before = a->ZufGen.LoopDauer(i);
      a->ZufGen.set_LoopDauer(i, value);
      break;
    default: {
      cls_reed_sounds& r = Get_Reed_Obj(i);
      before = r.LoopDauer(i);
      r.set_LoopDauer(i, value);
    }
  }
  // The modified mark is set only when the stored value really changes, so re-entries from the
  // trimming edits above do not mark the project.
  if (before != value) Set_Modified(true);
}

// Fills in defaults and keeps minimum ≤ maximum. Empty duration fields get "0". An empty minimum
// gets "40" and stops there. An empty maximum gets "80". A 0 in either becomes "1". Each setText
// fires Value_Field_Change, which stores the value. Example: a minimum of 90 against a stored
// maximum of 80 copies 90 into the maximum field.
void Sound_Pages::Value_Field_Validate(int kind, Integer i) {
  cls_Lokset* a = Akt_Sound_Lokset();
  if (!a) return;
  QLineEdit* box = value_field(kind, i);
  const auto row = static_cast<std::size_t>(i);
  if (kind >= 2) {
    if (box->text().isEmpty()) box->setText(QStringLiteral("0"));
    return;
  }
  if (box->text().isEmpty()) {
    box->setText(kind == 1 ? QStringLiteral("80") : QStringLiteral("40"));
    if (kind == 0) return;
  }
  if (box->text().toInt() == 0) box->setText(QStringLiteral("1"));
  const int v = box->text().toInt();
  if (kind == 1 && v < a->ZufGen.IntervalMin(i)) txt_Zuf_Min[row]->setText(box->text());
  if (kind == 0 && v > a->ZufGen.IntervalMax(i)) txt_Zuf_Max[row]->setText(box->text());
}

// Needs a current loco set. Volume lists are only touched when their index differs. Setting the
// texts and check boxes fires their change handlers.
void Sound_Pages::Refresh_Random() {
  cls_Lokset& a = *Akt_Sound_Lokset();
  for (int i = 0; i < 8; ++i) {
    const auto n = static_cast<Integer>(i);
    if (Combo_Zuf_V[i]->currentIndex() != a.ZufGen.Volume(n)) Combo_Zuf_V[i]->setCurrentIndex(a.ZufGen.Volume(n));
    Combo_Zuf[i]->setCurrentIndex(general_samples_->Row_Of(a.ZufGen.Sample(n)));
    txt_Zuf_Min[i]->setText(QString::number(a.ZufGen.IntervalMin(n)));
    txt_Zuf_Max[i]->setText(QString::number(a.ZufGen.IntervalMax(n)));
    txt_Zuf_Dauer[i]->setText(QString::number(a.ZufGen.LoopDauer(n)));
    chk_Zuf_Stand[i]->setChecked(a.ZufGen.StandFlag(n) != 0);
    chk_Zuf_Fahrt[i]->setChecked(a.ZufGen.FahrFlag(n) != 0);
  }
}

// Before showing an input, a sample whose kind (ART) is 0 or kSetSampleArt is cleared from it.
// Sample 0 is never cleared. The list then shows the possibly cleared sample, and the cleared
// value stays in the project data.
void Sound_Pages::Refresh_Inputs() {
  for (int i = 0; i < 4; ++i) {
    const auto n = static_cast<Integer>(i);
    cls_reed_sounds& r = Get_Reed_Obj(n);
    Combo_Reed_V[i]->setCurrentIndex(r.Volume(n));
    const Integer s = r.Sample(n);
    const Integer art = ctx().Samples[static_cast<std::size_t>(s)].ART;
    if (s > 0 && (art == 0 || art == kSetSampleArt)) r.set_Sample(n, 0);
    Combo_Reed[i]->setCurrentIndex(general_samples_->Row_Of(r.Sample(n)));
    txt_Reed_Dauer[i]->setText(QString::number(r.LoopDauer(n)));
  }
}

}  // namespace sounddesk
