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

#include "common/script/windows/UC_Scripte.h"
#include "cvdesk/shell/windows/design.h"
#include "cvdesk/shell/windows/frm_main_pages.h"

using design::make;
using design::name_of;
using R = main_layout::Rect;

namespace {

QScrollBar* page_scroll_bar(QWidget* parent, const char* name, const R& r) {
  auto* bar = make<QScrollBar>(parent, name, r);
  bar->setOrientation(Qt::Vertical);
  bar->setRange(0, 100);
  bar->setPageStep(10);
  bar->setSingleStep(1);
  return bar;
}

Single row_top(int i, Single first, Single step) { return first + step * static_cast<Single>(i); }

void build_keys_page(QWidget* page, Other_Page_Controls& c) {
  const main_layout::Keys_Page designed;
  c.Frame5 = make<QGroupBox>(page, "Frame5", designed.Frame5);
  make<QLabel>(c.Frame5, "Label11", R{1320, 300, 1695, 255});
  make<QLabel>(c.Frame5, "Label12", R{3240, 300, 1095, 255});
  make<QLabel>(c.Frame5, "Label43", R{4560, 300, 1215, 255});
  make<QLabel>(c.Frame5, "Label41", R{8160, 300, 3015, 255});
  c.Picture3 = make<QWidget>(c.Frame5, "Picture3", designed.Picture3);
  c.VScroll3 = page_scroll_bar(c.Frame5, "VScroll3", designed.VScroll3);
  c.pic_func = make<QWidget>(c.Picture3, "pic_func", R{-120, -360, 35000, 20000});
  for (int i = 0; i < 29; ++i) {
    const Single top = row_top(i, 480, 360);
    c.Combo_L[i] = make<QComboBox>(c.pic_func, name_of("Combo_L", i), R{3360, top, 1095, 315});
    c.txt_Tast_Info[i] = make<QLineEdit>(c.pic_func, name_of("txt_Tast_Info", i),
                                         R{8040, top, designed.Tast_Info_Width, 315});
    c.txt_Tast_Info[i]->setReadOnly(true);
  }
}

void build_features_page(QWidget* page, Other_Page_Controls& c) {
  const main_layout::Mapping_Page designed;
  c.pic_func_aussen = make<QWidget>(page, "pic_func_aussen", designed.pic_func_aussen);
  c.pic_func_innen = make<QWidget>(c.pic_func_aussen, "pic_func_innen", R{-100, -100, 35000, 20000});
  make<QLabel>(c.pic_func_innen, "lab_legende", R{240, 240, 1095, 255});
  make<QLabel>(c.pic_func_innen, "lab_hinweis", R{6000, 200, 4800, 495})->setWordWrap(true);
  // The column heads above the row captions and above the input-mapping buttons.
  make<QLabel>(c.pic_func_innen, "lab_tast_name", R{1080, 240, 855, 255});
  make<QLabel>(c.pic_func_innen, "lab_eing_mapp", R{280, 120, 855, 405})->setWordWrap(true);
  auto* lab_test = make<QLabel>(c.pic_func_innen, "lab_test", R{0, 0, 1095, 255});
  lab_test->setVisible(false);
  c.VScroll2 = page_scroll_bar(page, "VScroll2", designed.VScroll2);
  c.Frame_Unused = make<QGroupBox>(page, "Frame_Unused", designed.Frame_Unused);
}

void build_samples_page(QWidget* page, Other_Page_Controls& c) {
  const main_layout::Samples_Page designed;
  c.MSFlexGrid1 = make<QTableWidget>(page, "MSFlexGrid1", designed.MSFlexGrid1);
  c.cmd_add_sample = make<QPushButton>(page, "cmd_add_sample", designed.cmd_add_sample);
  c.lab_speicher = make<QLabel>(page, "lab_speicher", designed.lab_speicher, "Speicher");
  c.lab_TQ_ok = make<QLabel>(page, "lab_TQ_ok", designed.lab_TQ_ok);
  c.lab_TR_ok = make<QLabel>(page, "lab_TR_ok", designed.lab_TR_ok);

  // Two sound events, one above the other: output, action and position of each.
  c.Frame_Events = make<QGroupBox>(page, "Frame_Events", designed.Frame_Events);
  const char* output_labels[2] = {"Label2", "Label6"};
  const char* action_labels[2] = {"Label4", "Label7"};
  for (int i = 0; i < 2; ++i) {
    const Single top = row_top(i, 300, 1980);
    make<QLabel>(c.Frame_Events, output_labels[i], R{120, top, 1095, 255});
    c.combo_Event_Typ[i] = make<QComboBox>(c.Frame_Events, name_of("combo_Event_Typ", i), R{120, top + 270, 2775, 315});
    auto* action = make<QLabel>(c.Frame_Events, action_labels[i], R{120, top + 660, 1095, 255});
    if (i == 1) c.Label7 = action;
    c.combo_Event_Aktion[i] =
        make<QComboBox>(c.Frame_Events, name_of("combo_Event_Aktion", i), R{120, top + 930, 2775, 315});
    c.txt_Event_Pos[i] = make<QLineEdit>(c.Frame_Events, name_of("txt_Event_Pos", i), R{120, top + 1320, 1215, 315});
    // The time ("Pos. = 0,045s / 1,000s") under the box, the frame's width.
    c.lab_Event_Pos[i] = make<QLabel>(c.Frame_Events, name_of("lab_Event_Pos", i), R{120, top + 1680, 2775, 255});
  }

  // Loop start and end: the box beside its label, the time under both.
  c.Frame_Loop_Zeiger = make<QGroupBox>(page, "Frame_Loop_Zeiger", designed.Frame_Loop_Zeiger);
  make<QLabel>(c.Frame_Loop_Zeiger, "Label15", R{120, 360, 1575, 255});
  make<QLabel>(c.Frame_Loop_Zeiger, "Label16", R{120, 960, 1575, 255});
  for (int k = 0; k < 2; ++k) {
    const Single top = row_top(k, 300, 600);
    c.txt_Loop_Pos[k] = make<QLineEdit>(c.Frame_Loop_Zeiger, name_of("txt_Loop_Pos", k), R{1740, top, 1155, 315});
    c.lab_Loop_Pos[k] = make<QLabel>(c.Frame_Loop_Zeiger, name_of("lab_Loop_Pos", k), R{120, top + 360, 2775, 255});
  }
  // Six output entries: the sample number and the output it switches.
  c.Frame_Sound_FA = make<QGroupBox>(page, "Frame_Sound_FA", designed.Frame_Sound_FA);
  make<QLabel>(c.Frame_Sound_FA, "Label17", R{120, 360, 1455, 255});
  make<QLabel>(c.Frame_Sound_FA, "Label18", R{1680, 360, 1215, 255});
  for (int k = 0; k < 6; ++k) {
    const Single top = row_top(k, 660, 360);
    c.Label19[k] = make<QLabel>(c.Frame_Sound_FA, name_of("Label19", k), R{120, top + 30, 1455, 255});
    c.combo_FA_ein[k] = make<QComboBox>(c.Frame_Sound_FA, name_of("combo_FA_ein", k), R{1680, top, 1215, 315});
  }
}

void build_thresholds_page(QWidget* page, Other_Page_Controls& c) {
  const main_layout::Thresholds_Page designed;
  make<QLabel>(page, "Lab_Setumschaltung", R{480, 600, 2415, 255});
  make<QComboBox>(page, "Com_Soundablauf", R{3000, 540, 3015, 315});
  c.FrameDiesel = make<QGroupBox>(page, "FrameDiesel", designed.FrameDiesel);
  make<QLabel>(c.FrameDiesel, "Lab_Fahrst", R{120, 300, 1215, 255});
  make<QLabel>(c.FrameDiesel, "Label8", R{1440, 300, 1695, 255});
  make<QLabel>(c.FrameDiesel, "Label10", R{6240, 300, 2415, 255});
  make<QLabel>(c.FrameDiesel, "Lab_Wert2", R{10560, 300, 975, 255});
  c.FrameDampf = make<QGroupBox>(page, "FrameDampf", designed.FrameDampf);
  make<QLabel>(c.FrameDampf, "Lab_Fahrst_Dampf", R{120, 300, 1695, 255});
  c.VScr_Stufen = page_scroll_bar(page, "VScr_Stufen", designed.VScr_Stufen);
}

void build_sequence_page(QWidget* page) {
  auto* frame4 = make<QGroupBox>(page, "Frame4", R{240, 480, 13935, 6015});
  make<QLabel>(frame4, "Label23", R{2640, 300, 1695, 255});
  make<QLabel>(frame4, "Label24", R{5520, 300, 1095, 255});
  make<QLabel>(frame4, "Label20", R{9360, 300, 1695, 255});
  make<QLabel>(frame4, "Label21", R{12240, 300, 1095, 255});
  make<QLabel>(frame4, name_of("Label19", 6), R{6720, 300, 1455, 255});
  // The sequence sounds: the first column rows 0..5, the second column 6..11 with the high-speed
  // switch gear under it.
  for (int i = 0; i < 12; ++i) {
    const Single left = i < 6 ? 120 : 7080;
    make<QLabel>(frame4, name_of("Lab_Abl", i), R{left, row_top(i % 6, 660, 420), 2415, 255});
  }
  make<QLabel>(frame4, "Label_hg", R{7080, row_top(6, 660, 420), 2415, 255});

  auto* frame6 = make<QGroupBox>(page, "Frame6", R{240, 6600, 13935, 4215});
  const char* headings[] = {"Label30", "Label31", "Label32", "Label22", "Label27", "Label28", "Label29"};
  for (int i = 0; i < 7; ++i) make<QLabel>(frame6, headings[i], R{row_top(i, 120, 1935), 300, 1815, 255});
}

void build_inputs_page(QWidget* page) {
  auto* frame7 = make<QGroupBox>(page, "Frame7", R{240, 480, 13935, 3015});
  make<QLabel>(frame7, "Label37", R{120, 300, 1095, 255});
  make<QLabel>(frame7, "Label38", R{2640, 300, 2415, 255});
  make<QLabel>(frame7, "Label39", R{6000, 300, 2415, 255});
  auto* frame10 = make<QGroupBox>(page, "Frame10", R{240, 3600, 13935, 4095});
  make<QLabel>(frame10, "Label40", R{120, 300, 2415, 255});
  make<QLabel>(frame10, "Label47", R{2640, 300, 3015, 255});
  make<QCheckBox>(frame10, "chk_panto_deakt", R{120, 3600, 5055, 315});
}

}  // namespace

Other_Page_Controls Build_Other_Pages(const std::array<QWidget*, 8>& pages) {
  Other_Page_Controls c;
  build_keys_page(pages[1], c);
  build_features_page(pages[2], c);
  build_samples_page(pages[3], c);
  c.UC_Scripte1 = make<UC_Scripte>(pages[4], "UC_Scripte1", main_layout::Scripts_Page{}.UC_Scripte1);
  build_thresholds_page(pages[5], c);
  build_sequence_page(pages[6]);
  build_inputs_page(pages[7]);
  return c;
}
