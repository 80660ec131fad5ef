/*
 * Builds the language window's own CV-text controls at designed places in twips and implements the
 * hooks of its Language_Window base. The CV page calls Show_CV and Show_Bit, which fill the boxes
 * from the CV they are handed and remember it in shown_cv_. Each edit in a box is written back
 * into that CV, redraws its row in the CV list or the CV details, and sets CVTexteChanged. The
 * Command1 button saves at any time; closing the window asks whether to save when the mark is set.
 */
#include "cvdesk/shell/windows/frm_sprachen.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/cv/Mod_CVs.h"
#include "common/cv/cls_CV.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_file.h"
#include "common/platform/twips.h"
#include "common/ui/handler_guard.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "common/ui/text_table_file.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/sstab.h"
#include "common/ui/windows/window_placement.h"
#include "common/ui/windows/cls_CV_List.h"
#include "common/ui/windows/cv_page.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/design.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

using design::make;
using R = main_layout::Rect;

}  // namespace

frm_sprachen::frm_sprachen(Frm_Main* main) : Language_Window(main), main_(main) {
  setFixedSize(twips::to_px(12255), twips::to_px(6735));
  Label7 = make<QLabel>(this, "Label7", R{5400, 2400, 1335, 255}, "CV-Info:");
  lab_CVinfo = make<QLabel>(this, "lab_CVinfo", R{6840, 2400, 5295, 255}, "---");
  Label8 = make<QLabel>(this, "Label8", R{5400, 4020, 1335, 255}, "CV-Bit-Info:");
  lab_bit_info = make<QLabel>(this, "lab_bit_info", R{6840, 4020, 5295, 255}, "---");
  const char* codes[3] = {"DE", "EN", "FR"};
  for (int k = 0; k < 3; ++k) {
    // Each language row sits 390 twips below the one before; for k = 2 the label's top is 2745 +
    // 780 = 3525 and the box's top is 2700 + 780 = 3480, so the 255-high label sits 45 twips lower
    // than the 345-high box it names.
    Label6[k] = make<QLabel>(this, design::name_of("Label6", k), R{5400, Single(2745 + 390 * k), 495, 255}, codes[k]);
    txt_cvtexte[k] =
        make<QLineEdit>(this, design::name_of("txt_cvtexte", k), R{5940, Single(2700 + 390 * k), 6195, 345});
    Label6[3 + k] =
        make<QLabel>(this, design::name_of("Label6", 3 + k), R{5400, Single(4365 + 390 * k), 495, 255}, codes[k]);
    txt_cvbittexte[k] =
        make<QLineEdit>(this, design::name_of("txt_cvbittexte", k), R{5940, Single(4320 + 390 * k), 6195, 345});
  }
  Command1 = make<QPushButton>(this, "Command1", R{5400, 6000, 2055, 495}, "Save CV-Texte");
  ui::set_caption(cmd_export, "Export Steuerelement-Texte");

  using ui::guarded;
  for (int i = 0; i < 3; ++i) {
    connect(txt_cvtexte[i], &QLineEdit::textChanged, this,
            guarded([this, i](const QString&) { txt_cvtexte_Change(i); }));
    connect(txt_cvbittexte[i], &QLineEdit::textChanged, this,
            guarded([this, i](const QString&) { txt_cvbittexte_Change(i); }));
  }
  connect(Command1, &QPushButton::clicked, this, guarded([this](bool) { Command1_Click(); }));

  // The window's top is aligned with the main window's frame top while its own x is kept;
  // SprachenOpen is set only after loading.
  Form_Load();
  if (main_) move(pos().x(), main_->frameGeometry().y());
  SprachenOpen = true;
}

// Clearing SprachenOpen here as well covers a window destroyed without going through its close
// event.
frm_sprachen::~frm_sprachen() { SprachenOpen = false; }

void frm_sprachen::closeEvent(QCloseEvent* e) {
  ui::run_guarded([this] { Form_Unload(); });
  e->accept();
}

void frm_sprachen::Form_Unload() {
  // unloaded_ makes sure the save question is asked at most once, even when Form_Unload is reached
  // a second time.
  if (unloaded_) return;
  unloaded_ = true;
  // Answering No does not undo anything: the edited texts stay in the CV objects and are only left
  // unsaved in the file.
  if (CVTexteChanged && common_ctx().dialogs().message("Texte speichern?", "CV-Texte", ui::MsgIcon::None,
                                                       ui::MsgButtons::YesNo) == ui::MsgResult::Yes)
    Save_CV_Texts();
  SprachenOpen = false;
}

// ---- language ----

void frm_sprachen::Apply_Language() {
  if (!main_) return;
  Frm_Main& m = *main_;
  const auto call = [](const std::function<void()>& hook) {
    if (hook) hook();
  };
  call(m.hooks.Init_Feature_Typen);
  m.Update_Device_Menus();
  m.Apply_Main_Texts();
  call(m.hooks.ShowMemoryUse);
  call(m.hooks.SetSampleEventCaptions);
  call(m.hooks.FillKeyCombos);
  // Re-clicking the current tab makes the page on show follow the new language.
  m.SSTab1_Click(m.SSTab1().currentIndex());
}

// ---- the text table ----

QString frm_sprachen::Entry_Text(const QString& german, int row) const {
  // For the German text "Datei" in row 12 this gives "Datei (12)".
  return QStringLiteral("%1 (%2)").arg(german).arg(row);
}

void frm_sprachen::Apply_Changed_Text() {
  if (main_) main_->Apply_Main_Texts();
}

// ---- the texts of the CV shown ----

void frm_sprachen::Show_CV(const std::shared_ptr<cls_CV>& cv) {
  if (!cv) return;
  // The comparison is made before shown_cv_ is replaced, since it needs the CV that was shown
  // before.
  const bool other = cv != shown_cv_;
  shown_cv_ = cv;
  // NoEvent stops the filled info boxes from writing their texts back into the CV and from marking
  // the texts as changed.
  NoEvent = true;
  for (int k = 0; k < 3; ++k) txt_cvtexte[k]->setText(QString::fromStdString(cv->GetInfo(k)));
  ui::set_caption(lab_CVinfo, "CV " + cv->NumStr);
  if (other) {
    // The bit shown belonged to the CV shown before.
    bit_shown_ = false;
    ui::set_caption(lab_bit_info, "---");
    // With Tag "0" and bit_shown_ false, the bit boxes ignore any change until Show_Bit picks a
    // bit.
    ui::set_Tag(lab_bit_info, "0");
    for (QLineEdit* box : txt_cvbittexte) box->clear();
  }
  NoEvent = false;
}

void frm_sprachen::Show_Bit(const std::shared_ptr<cls_CV>& cv, Long bit) {
  if (!cv) return;
  // A different CV is shown first, so its info texts appear and the previous CV's bit group is
  // emptied.
  if (cv != shown_cv_) Show_CV(cv);
  ui::set_caption(lab_bit_info, "CV " + cv->NumStr + " Bit " + std::to_string(bit));
  ui::set_Tag(lab_bit_info, std::to_string(bit));
  bit_shown_ = true;
  // Not under NoEvent: each box whose text changes writes it back and marks the texts changed.
  for (int k = 0; k < 3; ++k) txt_cvbittexte[k]->setText(QString::fromStdString(cv->GetBitInfo(k, bit)));
}

void frm_sprachen::txt_cvtexte_Change(int index) {
  if (NoEvent || !shown_cv_) return;
  shown_cv_->SetInfo(index, txt_cvtexte[index]->text().toStdString());
  // The CV list's row is redrawn only while the CV page exists.
  if (Cv_Page* page = cvdesk::ctx().CV_Page) page->CVListObj->Redraw_CV(*shown_cv_);
  CVTexteChanged = true;
}

void frm_sprachen::txt_cvbittexte_Change(int index) {
  if (NoEvent || !shown_cv_ || !bit_shown_) return;
  // The bit number is read back from the label's Tag; for example, Tag "5" sends the text to bit 5
  // of the CV shown.
  const Long bit = static_cast<Long>(vb::Val(ui::Tag(lab_bit_info)));
  shown_cv_->SetBitInfo(index, bit, txt_cvbittexte[index]->text().toStdString());
  if (Cv_Page* page = cvdesk::ctx().CV_Page) page->Akt_CV_detail();
  CVTexteChanged = true;
}

void frm_sprachen::Command1_Click() { Save_CV_Texts(); }

void frm_sprachen::Save_CV_Texts() {
  // The texts stay marked as changed either way.
  if (!Save_CVs_CSV()) message("Fehler beim Speichern!", "CV-Texte", ui::MsgIcon::Critical);
}

// ---- export and import: blocks in "Export.txt" on the desktop ----

std::string frm_sprachen::Export_Path() const { return common_ctx().Desktop_Path + "Export.txt"; }

std::string frm_sprachen::Export_Bytes() const { return text_table_file::Export_Bytes(); }

text_table_file::Import_Result frm_sprachen::Import_Bytes(std::string_view bytes) const {
  return text_table_file::Import_Bytes(bytes);
}
