// The design of the CV page (page 0 of SSTab1). What the controls do is the CV page's code.
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "cvdesk/shell/windows/design.h"
#include "cvdesk/shell/windows/frm_main_pages.h"

using design::make;
using design::name_of;
using R = main_layout::Rect;

CV_Page_Controls Build_CV_Page(QWidget* page) {
  // A default CV_Page holds the designed rectangles of the controls the layout rule moves. Design
  // and resize therefore start from the same values; controls the rule does not move use literal
  // twips.
  const main_layout::CV_Page designed;
  CV_Page_Controls c;

  // The search row above the list, at fixed places in twips.
  c.Label42 = make<QLabel>(page, "Label42", R{240, 630, 1095, 255});
  c.txt_filter = make<QLineEdit>(page, "txt_filter", R{1380, 600, 3525, 315}, "Suche CVs");
  c.filter_clr = make<QPushButton>(page, "filter_clr", R{5040, 600, 975, 315}, "CLR");

  c.lvw_cvs = make<QTreeWidget>(page, "lvw_cvs", designed.lvw_cvs);
  // A flat list: no root decoration, equal row heights and focus across all columns.
  c.lvw_cvs->setRootIsDecorated(false);
  c.lvw_cvs->setUniformRowHeights(true);
  c.lvw_cvs->setAllColumnsShowFocus(true);

  c.Frame_CV_Wert = make<QGroupBox>(page, "Frame_CV_Wert", designed.Frame_CV_Wert, "CV");
  make<QLabel>(c.Frame_CV_Wert, "lab_cv_nummer", R{120, 330, 375, 255}, "Nr.");
  c.txt_cv_nummer = make<QLineEdit>(c.Frame_CV_Wert, "txt_cv_nummer", R{480, 300, 855, 315});
  make<QLabel>(c.Frame_CV_Wert, "lab_cv_gleich", R{1440, 330, 195, 255}, "=");
  c.txt_cv_wert = make<QLineEdit>(c.Frame_CV_Wert, "txt_cv_wert", R{1680, 300, 855, 315});
  c.chk_Lokspez = make<QCheckBox>(c.Frame_CV_Wert, "chk_Lokspez", R{120, 780, 2415, 315}, "Lokspezifisch");

  c.Frame_CV_Ansicht = make<QGroupBox>(page, "Frame_CV_Ansicht", designed.Frame_CV_Ansicht, "CV Ansicht");
  const char* options[3] = {"Alle CVs", "Nur geänderte CVs", "Lokspezifische CVs"};
  // Three radio buttons 300 twips apart, with tops at 270, 570 and 870.
  for (int i = 0; i < 3; ++i)
    c.opt_alle_cvs[i] = make<QRadioButton>(c.Frame_CV_Ansicht, name_of("opt_alle_cvs", i),
                                           R{120, static_cast<Single>(270 + 300 * i), 2055, 285}, options[i]);

  c.Frame_Adresse = make<QGroupBox>(page, "Frame_Adresse", designed.Frame_Adresse, "Decoderadresse");
  c.txt_adr = make<QLineEdit>(c.Frame_Adresse, "txt_adr", R{240, 480, 1215, 375});

  c.Frame_CV_detail = make<QGroupBox>(page, "Frame_CV_detail", designed.Frame_CV_detail, "Bits");
  for (int i = 0; i < 8; ++i) {
    // Bit rows are 240 twips apart: bit 0 at 480, bit 7 at 480 + 7 * 240 = 2160.
    const auto top = static_cast<Single>(480 + 240 * i);
    c.chk_CV_Bit[i] = make<QCheckBox>(c.Frame_CV_detail, name_of("chk_CV_Bit", i), R{120, top, 255, 240});
    c.Label1[i] = make<QLabel>(c.Frame_CV_detail, name_of("Label1", i), R{420, top, 615, 240},
                               "Bit " + std::to_string(i));
    // The info label takes its rectangle from the rule's array, because the layout moves these
    // labels.
    c.lab_bit_info[i] = make<QLabel>(c.Frame_CV_detail, name_of("lab_bit_info", i), designed.lab_bit_info[i]);
    c.lab_bit_info[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

  c.Frame_CV_info = make<QGroupBox>(page, "Frame_CV_info", designed.Frame_CV_info, "Info");
  c.txt_Hilfe = make<QPlainTextEdit>(c.Frame_CV_info, "txt_Hilfe", designed.txt_Hilfe);
  c.txt_Hilfe->setFrameShape(QFrame::NoFrame);
  // The box is sized to its lines exactly: no margin around the text.
  c.txt_Hilfe->document()->setDocumentMargin(0);
  // Without a scroll bar, the box shows only the lines its height holds.
  c.txt_Hilfe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return c;
}
