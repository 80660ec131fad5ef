// The design of pages 1 to 7 of SSTab1: the controls that the window's captions and layout reach.
// What the pages show is their own parts' code, which adds its controls here.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QCheckBox>
#include <QTableWidget>
#include <QSlider>
#include <string>

#include "common/script/windows/UC_Scripte.h"
#include "cvdesk/shell/windows/design.h"
#include "cvdesk/shell/windows/frm_main_pages.h"
#include "cvdesk/sound/windows/band_slider.h"

using design::make;
using design::name_of;
using R = main_layout::Rect;

namespace {

// A vertical bar running from 0 to 100, with a page step of 10 and a single step of 1.
QScrollBar* page_scroll_bar(QWidget* parent, const char* name, const R& r) {
  auto* bar = make<QScrollBar>(parent, name, r);
  bar->setOrientation(Qt::Vertical);
  bar->setRange(0, 100);
  bar->setPageStep(10);
  bar->setSingleStep(1);
  return bar;
}

// The top of row i. For example, row_top(3, 660, 360) = 660 + 3 * 360 = 1740.
Single row_top(int i, Single first, Single step) { return first + step * static_cast<Single>(i); }

// Row r of the function-sound page sits at its key's place: F0 (row 19) on top, then F1..F28.
Single key_row_top(int r) { return 540 + 360 * static_cast<Single>(r == 19 ? 0 : r < 19 ? r + 1 : r); }

// A bare 300 x 315 check box named with its row index.
QCheckBox* row_box(QWidget* parent, const char* name, int i, Single left, Single top) {
  return make<QCheckBox>(parent, name_of(name, i), R{left, top, 300, 315});
}

// A horizontal volume slider from 0 to 255 that moves by 10 on both arrow and page steps.
QSlider* volume_slider(QWidget* parent, const char* name, int i, const R& r) {
  auto* s = make<QSlider>(parent, name_of(name, i), r);
  s->setOrientation(Qt::Horizontal);
  s->setRange(0, 255);
  s->setSingleStep(10);
  s->setPageStep(10);
  return s;
}

// Frame5 and its inner Picture3 take their rectangles from the keys rule, which moves them later;
// the column heads and rows use fixed twips.
void build_keys_page(QWidget* page, Other_Page_Controls& c) {
  const main_layout::Keys_Page designed;
  c.Frame5 = make<QGroupBox>(page, "Frame5", designed.Frame5);
  make<QLabel>(c.Frame5, "Label11", R{1080, 300, 2175, 255});
  make<QLabel>(c.Frame5, "Label12", R{3480, 300, 1095, 255});
  make<QLabel>(c.Frame5, "lab_loop_head", R{4560, 300, 600, 255}, "Loop");
  make<QLabel>(c.Frame5, "lab_short_head", R{5160, 300, 600, 255}, "Short");
  auto* directions = make<QLabel>(c.Frame5, "Label43", R{5760, 300, 1335, 255});
  directions->setToolTip("Sound nur Vorwärts bzw. Rückwärts abspielen");
  make<QLabel>(c.Frame5, "Label41", R{8160, 300, 3015, 255});
  c.Picture3 = make<QWidget>(c.Frame5, "Picture3", designed.Picture3);
  c.VScroll3 = page_scroll_bar(c.Frame5, "VScroll3", designed.VScroll3);
  // A second bar over the same rows; it moves them by its own rule and is not shown.
  c.VScroll1 = page_scroll_bar(c.Frame5, "VScroll1", designed.VScroll3);
  c.VScroll1->setVisible(false);
  // The rows hang on pic_func, which is far larger than Picture3, so only part of it shows at a
  // time.
  c.pic_func = make<QWidget>(c.Picture3, "pic_func", R{-120, -360, 35000, 20000});
  for (int i = 0; i < 29; ++i) {
    const Single top = key_row_top(i);
    // Row 19 is key F0, rows below it are F(i+1), and rows from 20 up keep their index. So row 0
    // is F1 at top 900, row 19 is F0 at 540, row 18 is F19 at 7380, and row 20 is F20 at 7740.
    const int key = i == 19 ? 0 : i < 19 ? i + 1 : i;
    // The caption sits 60 twips lower than the row's boxes so it lines up with them.
    c.Label3[i] = make<QLabel>(c.pic_func, name_of("Label3", i), R{240, top + 60, 600, 255}, "F" + std::to_string(key));
    c.Combo_F[i] = make<QComboBox>(c.pic_func, name_of("Combo_F", i), R{960, top, 2280, 315});
    c.Combo_L[i] = make<QComboBox>(c.pic_func, name_of("Combo_L", i), R{3360, top, 1095, 315});
    c.chk_loop[i] = row_box(c.pic_func, "chk_loop", i, 4680, top);
    c.chk_short[i] = row_box(c.pic_func, "chk_short", i, 5280, top);
    c.chk_vw[i] = row_box(c.pic_func, "chk_vw", i, 5880, top);
    c.chk_rw[i] = row_box(c.pic_func, "chk_rw", i, 6480, top);
    // Starts at the rule's designed width, the same value the keys layout later sets on each box.
    c.txt_Tast_Info[i] = make<QLineEdit>(c.pic_func, name_of("txt_Tast_Info", i),
                                         R{8040, top, designed.Tast_Info_Width, 315});
    c.txt_Tast_Info[i]->setReadOnly(true);
  }
}

void build_features_page(QWidget* page, Other_Page_Controls& c) {
  const main_layout::Mapping_Page designed;
  // The outer picture takes the mapping rule's rectangle. The inner one is a larger child offset
  // by -100 and -100 that carries the captions.
  c.pic_func_aussen = make<QWidget>(page, "pic_func_aussen", designed.pic_func_aussen);
  c.pic_func_innen = make<QWidget>(c.pic_func_aussen, "pic_func_innen", R{-100, -100, 35000, 20000});
  // The legend's caption at the legend's place below the rows, not under the column heads.
  make<QLabel>(c.pic_func_innen, "lab_legende", R{240, 11160, 1095, 255});
  // The hint takes the width beside the column heads, in two lines above the first row (the
  // designed 4800 x 495 at the left 6000 ran under the first row and past the visible width).
  make<QLabel>(c.pic_func_innen, "lab_hinweis", R{2040, 120, 8100, 420})->setWordWrap(true);
  // The column heads above the row captions and above the input-mapping buttons.
  make<QLabel>(c.pic_func_innen, "lab_tast_name", R{1080, 240, 855, 255});
  make<QLabel>(c.pic_func_innen, "lab_eing_mapp", R{280, 120, 855, 405})->setWordWrap(true);
  auto* lab_test = make<QLabel>(c.pic_func_innen, "lab_test", R{0, 0, 1095, 255});
  // Built under its name but never shown.
  lab_test->setVisible(false);
  // The bar and the unused-outputs frame sit on the page itself, not inside the picture.
  c.VScroll2 = page_scroll_bar(page, "VScroll2", designed.VScroll2);
  c.Frame_Unused = make<QGroupBox>(page, "Frame_Unused", designed.Frame_Unused);
}

void build_samples_page(QWidget* page, Other_Page_Controls& c) {
  const main_layout::Samples_Page designed;
  // Every control the samples rule moves starts at its designed rectangle.
  c.MSFlexGrid1 = make<QTableWidget>(page, "MSFlexGrid1", designed.MSFlexGrid1);
  c.cmd_add_sample = make<QPushButton>(page, "cmd_add_sample", designed.cmd_add_sample);
  c.lab_speicher = make<QLabel>(page, "lab_speicher", designed.lab_speicher, "Speicher");
  c.lab_TQ_ok = make<QLabel>(page, "lab_TQ_ok", designed.lab_TQ_ok);
  c.lab_TR_ok = make<QLabel>(page, "lab_TR_ok", designed.lab_TR_ok);

  // Two sound events, one above the other: output, action and position of each.
  c.Frame_Events = make<QGroupBox>(page, "Frame_Events", designed.Frame_Events);
  // Each event has its own output and action caption names.
  const char* output_labels[2] = {"Label2", "Label6"};
  const char* action_labels[2] = {"Label4", "Label7"};
  for (int i = 0; i < 2; ++i) {
    // The two event blocks start at 300 and 2280. Each block holds a combo at +270, an action
    // caption at +660, a combo at +930, a position box at +1320 and a time label at +1680.
    const Single top = row_top(i, 300, 1980);
    make<QLabel>(c.Frame_Events, output_labels[i], R{120, top, 1095, 255});
    c.combo_Event_Typ[i] = make<QComboBox>(c.Frame_Events, name_of("combo_Event_Typ", i), R{120, top + 270, 2775, 315});
    auto* action = make<QLabel>(c.Frame_Events, action_labels[i], R{120, top + 660, 1095, 255});
    // The second action caption is kept, so the main window can watch it for clicks.
    if (i == 1) c.Label7 = action;
    c.combo_Event_Aktion[i] =
        make<QComboBox>(c.Frame_Events, name_of("combo_Event_Aktion", i), R{120, top + 930, 2775, 315});
    c.txt_Event_Pos[i] = make<QLineEdit>(c.Frame_Events, name_of("txt_Event_Pos", i), R{120, top + 1320, 1215, 315});
    // The time ("Pos. = 0,045s / 1,000s") under the box, the frame's width.
    c.lab_Event_Pos[i] = make<QLabel>(c.Frame_Events, name_of("lab_Event_Pos", i), R{120, top + 1680, 2775, 255});
  }

  // Loop start and end: the box beside its label, the time under both.
  c.Frame_Loop_Zeiger = make<QGroupBox>(page, "Frame_Loop_Zeiger", designed.Frame_Loop_Zeiger);
  // The captions sit at 360 and 960, 60 twips below the boxes at 300 and 900, so each box lines up
  // beside its caption.
  make<QLabel>(c.Frame_Loop_Zeiger, "Label15", R{120, 360, 1575, 255});
  make<QLabel>(c.Frame_Loop_Zeiger, "Label16", R{120, 960, 1575, 255});
  for (int k = 0; k < 2; ++k) {
    const Single top = row_top(k, 300, 600);
    c.txt_Loop_Pos[k] = make<QLineEdit>(c.Frame_Loop_Zeiger, name_of("txt_Loop_Pos", k), R{1740, top, 1155, 315});
    // The time label for each pointer sits 360 twips below its box.
    c.lab_Loop_Pos[k] = make<QLabel>(c.Frame_Loop_Zeiger, name_of("lab_Loop_Pos", k), R{120, top + 360, 2775, 255});
  }
  // Six output entries: the sample number and the output it switches.
  c.Frame_Sound_FA = make<QGroupBox>(page, "Frame_Sound_FA", designed.Frame_Sound_FA);
  make<QLabel>(c.Frame_Sound_FA, "Label17", R{120, 360, 1455, 255});
  make<QLabel>(c.Frame_Sound_FA, "Label18", R{1680, 360, 1215, 255});
  for (int k = 0; k < 6; ++k) {
    // Six rows 360 apart from 660; each caption sits 30 twips lower than its combo.
    const Single top = row_top(k, 660, 360);
    c.Label19[k] = make<QLabel>(c.Frame_Sound_FA, name_of("Label19", k), R{120, top + 30, 1455, 255});
    c.combo_FA_ein[k] = make<QComboBox>(c.Frame_Sound_FA, name_of("combo_FA_ein", k), R{1680, top, 1215, 315});
  }
}

void build_thresholds_page(QWidget* page, Other_Page_Controls& c) {
  const main_layout::Thresholds_Page designed;
  // The sequence selector sits above the two frames and is not stored in the controls.
  make<QLabel>(page, "Lab_Setumschaltung", R{480, 600, 2415, 255});
  make<QComboBox>(page, "Com_Soundablauf", R{3000, 540, 3015, 315});
  // Row 0 and scale label 0 of each frame; the page adds the further elements below them.
  c.FrameDampf = make<QGroupBox>(page, "FrameDampf", designed.FrameDampf);
  make<QLabel>(c.FrameDampf, "Label10", R{240, 300, 2415, 255});
  make<QLabel>(c.FrameDampf, name_of("Lab_Da_Stufe", 0), R{240, 660, 1095, 255}, "F1");
  // The steam slider runs from 0 to 255.
  auto* steam = make<Band_Slider>(c.FrameDampf, name_of("Sli_Da_Schwell", 0), R{1440, 600, 9600, 375});
  steam->setRange(0, 255);
  make<QLineEdit>(c.FrameDampf, name_of("txt_Da_Schwell", 0), R{11280, 600, 975, 315});
  make<QLabel>(c.FrameDampf, name_of("Lab_FS_Da", 0), R{1340, 1200, 500, 255});
  make<QLabel>(c.FrameDampf, "Lab_Fahrst_Dampf", R{120, 1200, 1215, 255});

  c.FrameDiesel = make<QGroupBox>(page, "FrameDiesel", designed.FrameDiesel);
  make<QLabel>(c.FrameDiesel, "Label8", R{240, 300, 2415, 255});
  make<QLabel>(c.FrameDiesel, name_of("Lab_Di_Stufe", 0), R{240, 660, 1095, 255}, "F1");
  auto* diesel = make<Band_Slider>(c.FrameDiesel, name_of("Sli_Di_Schwell", 0), R{1440, 600, 8400, 375});
  // The diesel slider starts at 1, and its value box is read-only.
  diesel->setRange(1, 255);
  auto* diesel_text = make<QLineEdit>(c.FrameDiesel, name_of("txt_Di_Schwell", 0), R{10080, 600, 975, 315});
  diesel_text->setReadOnly(true);
  make<QLabel>(c.FrameDiesel, name_of("Lab_Wert", 0), R{1340, 1200, 500, 255});
  make<QLabel>(c.FrameDiesel, "Lab_Wert2", R{120, 1200, 1215, 255});
  make<QLabel>(c.FrameDiesel, name_of("Lab_FS", 0), R{1340, 1500, 500, 255});
  make<QLabel>(c.FrameDiesel, "Lab_Fahrst", R{120, 1500, 1215, 255});
  // Both threshold sliders step by 1 and page by 10.
  for (auto* slider : {steam, diesel}) {
    slider->setSingleStep(1);
    slider->setPageStep(10);
  }
  c.VScr_Stufen = page_scroll_bar(page, "VScr_Stufen", designed.VScr_Stufen);
}

// "min" and "max" over the ends of a column of volume sliders.
void min_max(QWidget* parent, const char* prefix, Single left, Single width, Single top) {
  // For example, min_max(frame4, "lab_abl", 6600, 2400, 300) names lab_abl_min at 6600 and
  // lab_abl_max at 8550. The right end of the max label then meets the slider's end at 9000.
  make<QLabel>(parent, QString("%1_min").arg(prefix), R{left, top, 450, 255}, "min");
  auto* max = make<QLabel>(parent, QString("%1_max").arg(prefix), R{left + width - 450, top, 450, 255}, "max");
  max->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// A heading that wraps and is aligned to its bottom, so one- and two-line headings end on the same
// line.
QLabel* heading(QWidget* parent, const char* name, const R& r) {
  auto* l = make<QLabel>(parent, name, r);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  return l;
}

QLineEdit* seconds_box(QWidget* parent, const char* name, int i, const R& r) {
  auto* box = make<QLineEdit>(parent, name_of(name, i), r);
  // The tooltip tells the user that 0 plays the sound once.
  box->setToolTip("0=Einmal abspielen");
  return box;
}

void build_sequence_page(QWidget* page) {
  // Sequence sounds: every row's label at its row, row 0's list and slider here; the page adds
  // the lists and sliders of rows 1..11 under them.
  auto* frame4 = make<QGroupBox>(page, "Frame4", R{240, 480, 13935, 5160});
  make<QLabel>(frame4, "Label23", R{2760, 300, 1695, 255});
  make<QLabel>(frame4, "Label24", R{7080, 300, 1455, 255});
  min_max(frame4, "lab_abl", 6600, 2400, 300);
  // Twelve captions 360 apart from 660, so the last one sits at 4620 inside the 5160-high frame.
  for (int i = 0; i < 12; ++i) make<QLabel>(frame4, name_of("Lab_Abl", i), R{120, row_top(i, 660, 360), 2520, 255});
  make<QComboBox>(frame4, name_of("Combo_Abl", 0), R{2760, 600, 3255, 315});
  volume_slider(frame4, "Sli_Abl_Vol", 0, R{6600, 600, 2400, 315});
  make<QLabel>(frame4, "Label_hg", R{9600, 300, 4095, 255});
  make<QComboBox>(frame4, "Combo_HG_Set", R{9600, 600, 2415, 315});

  // Random generators: Z1 here, the page adds Z2..Z8 under it.
  auto* frame6 = make<QGroupBox>(page, "Frame6", R{240, 5760, 13935, 3840});
  heading(frame6, "Label20", R{720, 240, 1695, 495});
  make<QLabel>(frame6, "Label21", R{4320, 255, 1455, 255});
  min_max(frame6, "lab_zuf", 3840, 2500, 495);
  heading(frame6, "Label28", R{6600, 240, 1095, 495});
  heading(frame6, "Label29", R{7800, 240, 1095, 495});
  heading(frame6, "Label22", R{8940, 240, 1455, 495});
  heading(frame6, "Label27", R{10500, 240, 1455, 495});
  // The column heading uses index 6, after the indices 0 to 5 that the samples page gives its
  // output captions.
  heading(frame6, name_of("Label19", 6).toUtf8().constData(), R{12060, 240, 1755, 495});
  make<QLabel>(frame6, name_of("lab_zuf", 0), R{120, 840, 555, 255}, "Z1");
  make<QComboBox>(frame6, name_of("Combo_Zuf", 0), R{720, 780, 3015, 315});
  volume_slider(frame6, "Sli_Zuf_Vol", 0, R{3840, 780, 2500, 315});
  make<QCheckBox>(frame6, name_of("chk_Zuf_Stand", 0), R{6840, 780, 300, 315});
  make<QCheckBox>(frame6, name_of("chk_Zuf_Fahrt", 0), R{8040, 780, 300, 315});
  seconds_box(frame6, "txt_Zuf_Min", 0, R{8940, 780, 900, 315});
  seconds_box(frame6, "txt_Zuf_Max", 0, R{10500, 780, 900, 315});
  seconds_box(frame6, "txt_Zuf_Dauer", 0, R{12060, 780, 900, 315});
}

void build_inputs_page(QWidget* page) {
  auto* frame7 = make<QGroupBox>(page, "Frame7", R{240, 480, 13935, 2520});
  make<QLabel>(frame7, "Label30", R{720, 300, 1695, 255});
  make<QLabel>(frame7, "Label31", R{4320, 300, 1455, 255});
  min_max(frame7, "lab_reed", 3840, 2500, 540);
  heading(frame7, "Label32", R{6600, 240, 1755, 495});
  for (int i = 0; i < 4; ++i) {
    const Single top = row_top(i, 840, 360);
    // The captions read "In 1" to "In 4" while the control indices run from 0 to 3.
    make<QLabel>(frame7, name_of("lab_reed", i), R{120, top + 60, 555, 255}, "In " + std::to_string(i + 1));
    make<QComboBox>(frame7, name_of("Combo_Reed", i), R{720, top, 3015, 315});
    volume_slider(frame7, "Sli_Reed_Vol", i, R{3840, top, 2500, 315});
    seconds_box(frame7, "txt_Reed_Dauer", i, R{6600, top, 900, 315});
  }

  auto* frame9 = make<QGroupBox>(page, "Frame9", R{240, 3120, 4935, 3720}, "Servos");
  make<QLabel>(frame9, "Label40", R{1200, 300, 2415, 255});
  for (int i = 0; i < 8; ++i) {
    const Single top = row_top(i, 600, 360);
    // Eight servo rows 360 apart from 600, captioned "Servo1" to "Servo8".
    make<QLabel>(frame9, name_of("lab_Servo", i), R{120, top + 60, 1020, 255}, "Servo" + std::to_string(i + 1));
    make<QComboBox>(frame9, name_of("Combo_Servo", i), R{1200, top, 3495, 315});
  }

  auto* frame10 = make<QGroupBox>(page, "Frame10", R{5400, 3120, 8775, 3720});
  make<QLabel>(frame10, "Label47", R{120, 300, 4215, 255});
  make<QLabel>(frame10, "Label37", R{720, 600, 1455, 255});
  make<QLabel>(frame10, "Label38", R{2280, 600, 2895, 255});
  make<QLabel>(frame10, "Label39", R{5280, 600, 3375, 255});
  for (int i = 0; i < 4; ++i) {
    const Single top = row_top(i, 900, 360);
    // Four rows 360 apart from 900, captioned 1 to 4.
    make<QLabel>(frame10, name_of("lab_panto", i), R{240, top + 60, 360, 255}, std::to_string(i + 1));
    make<QComboBox>(frame10, name_of("Combo_Panto_Tast", i), R{720, top, 1455, 315});
    make<QComboBox>(frame10, name_of("Combo_Panto_Richt", i), R{2280, top, 2895, 315});
    make<QCheckBox>(frame10, name_of("Combo_Panto_Sound", i), R{5280, top, 300, 315});
  }
  // A single check box below the four rows.
  make<QCheckBox>(frame10, "chk_panto_deakt", R{120, 2520, 6495, 315});
}

}  // namespace

Other_Page_Controls Build_Other_Pages(const std::array<QWidget*, 8>& pages) {
  Other_Page_Controls c;
  // Pages 1 to 7 only; page 0 comes from Build_CV_Page. Pages 6 and 7 store nothing in the
  // returned controls.
  build_keys_page(pages[1], c);
  build_features_page(pages[2], c);
  build_samples_page(pages[3], c);
  // The script control takes its rectangle from a default scripts rule.
  c.UC_Scripte1 = make<UC_Scripte>(pages[4], "UC_Scripte1", main_layout::Scripts_Page{}.UC_Scripte1);
  build_thresholds_page(pages[5], c);
  build_sequence_page(pages[6]);
  build_inputs_page(pages[7]);
  return c;
}
