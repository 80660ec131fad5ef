/*
 * Builds a fixed-size export window: a scope group with two options, a format group with four, and
 * an export button, each placed at its designed twip position, with texts filled by Set_Captions.
 * A click on the button reads both choices, asks for a set name and number only for the third
 * format, and builds the text through cvclip. It then puts that text on the clipboard and closes
 * the window. Set_Captions is public, so the texts can be refilled in the current language later.
 */
#include "common/ui/windows/frm_export_CVs.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/mod_zwischenablage.h"
#include "common/platform/twips.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/cv/cv_clip_text.h"
#include "common/ui/windows/qt_text.h"

namespace {
using ui::q;

}  // namespace

frm_export_CVs::frm_export_CVs(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frm_export_CVs");
  // Window size is designed in twips and converted to pixels; it is fixed, so the twip placement
  // below never has to follow a resize.
  setFixedSize(twips::to_px(4695), twips::to_px(3960));
  if (parent) setWindowIcon(parent->window()->windowIcon());

  Frame1 = new QGroupBox(this);
  Frame1->setObjectName("Frame1");
  ui::place_twips(Frame1, 120, 120, 4455, 1095);
  Frame2 = new QGroupBox(this);
  Frame2->setObjectName("Frame2");
  ui::place_twips(Frame2, 120, 1320, 4455, 1815);
  for (int i = 0; i < 2; ++i) {
    opt_Alle[i] = new QRadioButton(Frame1);
    opt_Alle[i]->setObjectName(QString("opt_Alle(%1)").arg(i));
    ui::place_twips(opt_Alle[i], 240, 300 + 360 * i, 4000, 300);
  }
  for (int i = 0; i < 4; ++i) {
    opt_format[i] = new QRadioButton(Frame2);
    opt_format[i]->setObjectName(QString("opt_format(%1)").arg(i));
    ui::place_twips(opt_format[i], 240, 300 + 360 * i, 4000, 300);
  }
  // The first option of each group is checked from the start, so each group always has a choice
  // when the button is clicked.
  opt_Alle[0]->setChecked(true);
  opt_format[0]->setChecked(true);
  cmd_export = new QPushButton(this);
  cmd_export->setObjectName("cmd_export");
  ui::place_twips(cmd_export, 1080, 3240, 2535, 495);
  connect(cmd_export, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_export_Click(); }));
  Set_Captions();
}

void frm_export_CVs::Set_Captions() {
  setWindowTitle(q(Txt(134)));
  Frame1->setTitle(q(Txt(135)));
  opt_Alle[0]->setText(q(Txt(137)));
  opt_Alle[1]->setText(q(Txt(138)));
  Frame2->setTitle(q(Txt(136)));
  opt_format[0]->setText(q(Txt(139)));
  opt_format[1]->setText(q(Txt(140)));
  // These two format texts are fixed rather than taken from the text table, so they read the same
  // in every language.
  opt_format[2]->setText(QString::fromUtf8("für TL CV-Set"));
  opt_format[3]->setText("csv Format");
  cmd_export->setText(q(Txt(141)));
}

void frm_export_CVs::cmd_export_Click() {
  // Scope is 1 while the second option is checked, otherwise 0.
  const long scope = opt_Alle[1]->isChecked() ? 1 : 0;
  const long format = Get_Option_Index(opt_format);
  std::string header;
  // Only the CV-Set format (index 2) gets a header from the set name and number; every other
  // format passes an empty header.
  if (format == 2) {
    ui::TwoStringRequest req;
    req.caption = "CV-Set Export";
    req.label1 = "Set-Name:";
    req.label2 = "Set-Nummer:";
    const ui::TwoStrings got = common_ctx().dialogs().two_strings(req);
    header = cvclip::Set_Header(got.first, got.second);
  }
  // A clipboard that cannot be taken copies nothing; the window closes all the same.
  Set_Clipboard_Text(0, cvclip::Export_Text(scope, format, header), true);
  close();
}
