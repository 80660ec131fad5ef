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

// The table keeps CR LF line breaks; the edit boxes show plain ones.
QString shown(const std::string& text) { return QString::fromStdString(text).replace("\r\n", "\n"); }
std::string stored(const QString& text) {
  QString t = text;
  return t.replace("\n", "\r\n").toStdString();
}

std::string export_path() { return common_ctx().Desktop_Path + "Export.txt"; }

void message(const std::string& text, const std::string& title, ui::MsgIcon icon = ui::MsgIcon::None) {
  common_ctx().dialogs().message(text, title, icon, ui::MsgButtons::OK);
}

bool confirmed(const std::string& text, const std::string& title) {
  return common_ctx().dialogs().message(text, title, ui::MsgIcon::None, ui::MsgButtons::OKCancel) !=
         ui::MsgResult::Cancel;
}

}  // namespace

frm_sprachen::frm_sprachen(Frm_Main* main) : QWidget(main, Qt::Window), main_(main) {
  setObjectName("frm_sprachen");
  setWindowTitle("Sprachen");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(twips::to_px(12255), twips::to_px(6735));

  Frame1 = make<QGroupBox>(this, "Frame1", R{120, 120, 5055, 675}, "Angezeigte Sprache");
  const char* languages[3] = {"Deutsch", "Englisch", "Französisch"};
  for (int i = 0; i < 3; ++i)
    opt_sprache[i] = make<QRadioButton>(Frame1, design::name_of("opt_sprache", i),
                                        R{Single(120 + 1620 * i), 300, 1560, 285}, languages[i]);
  Label1 = make<QLabel>(this, "Label1", R{120, 915, 735, 255}, "Filter:");
  txt_filter = make<QLineEdit>(this, "txt_filter", R{900, 870, 4275, 345});
  Label2 = make<QLabel>(this, "Label2", R{120, 1320, 2500, 255}, "Gefundene Texte:");
  lst_strings = make<QListWidget>(this, "lst_strings", R{120, 1590, 5055, 5025});

  QLabel** language_labels[3] = {&Label3, &Label4, &Label5};
  const char* language_label_names[3] = {"Label3", "Label4", "Label5"};
  const char* language_label_texts[3] = {"Deutsch:", "Englisch:", "Französisch:"};
  for (int i = 0; i < 3; ++i) {
    *language_labels[i] =
        make<QLabel>(this, language_label_names[i], R{5400, Single(120 + 720 * i), 1335, 255}, language_label_texts[i]);
    txt_change[i] =
        make<QPlainTextEdit>(this, design::name_of("txt_change", i), R{6840, Single(120 + 720 * i), 5295, 615});
  }

  Label7 = make<QLabel>(this, "Label7", R{5400, 2400, 1335, 255}, "CV-Info:");
  lab_CVinfo = make<QLabel>(this, "lab_CVinfo", R{6840, 2400, 5295, 255}, "---");
  Label8 = make<QLabel>(this, "Label8", R{5400, 4020, 1335, 255}, "CV-Bit-Info:");
  lab_bit_info = make<QLabel>(this, "lab_bit_info", R{6840, 4020, 5295, 255}, "---");
  const char* codes[3] = {"DE", "EN", "FR"};
  for (int k = 0; k < 3; ++k) {
    Label6[k] = make<QLabel>(this, design::name_of("Label6", k), R{5400, Single(2745 + 390 * k), 495, 255}, codes[k]);
    txt_cvtexte[k] =
        make<QLineEdit>(this, design::name_of("txt_cvtexte", k), R{5940, Single(2700 + 390 * k), 6195, 345});
    Label6[3 + k] =
        make<QLabel>(this, design::name_of("Label6", 3 + k), R{5400, Single(4365 + 390 * k), 495, 255}, codes[k]);
    txt_cvbittexte[k] =
        make<QLineEdit>(this, design::name_of("txt_cvbittexte", k), R{5940, Single(4320 + 390 * k), 6195, 345});
  }
  Command1 = make<QPushButton>(this, "Command1", R{5400, 6000, 2055, 495}, "Save CV-Texte");
  cmd_export = make<QPushButton>(this, "cmd_export", R{7560, 6000, 3255, 495}, "Export Steuerelement-Texte");
  cmd_import = make<QPushButton>(this, "cmd_import", R{10920, 6000, 1215, 495}, "Import");

  using ui::guarded;
  for (int i = 0; i < 3; ++i) {
    connect(opt_sprache[i], &QRadioButton::toggled, this, guarded([this, i](bool on) {
              if (on) opt_sprache_Click(i);
            }));
    connect(txt_change[i], &QPlainTextEdit::textChanged, this, guarded([this, i] { txt_change_Change(i); }));
    connect(txt_cvtexte[i], &QLineEdit::textChanged, this,
            guarded([this, i](const QString&) { txt_cvtexte_Change(i); }));
    connect(txt_cvbittexte[i], &QLineEdit::textChanged, this,
            guarded([this, i](const QString&) { txt_cvbittexte_Change(i); }));
  }
  connect(txt_filter, &QLineEdit::textChanged, this, guarded([this](const QString&) { txt_filter_Change(); }));
  connect(lst_strings, &QListWidget::currentRowChanged, this, guarded([this](int row) {
            if (row >= 0) lst_strings_Click();
          }));
  connect(Command1, &QPushButton::clicked, this, guarded([this](bool) { Command1_Click(); }));
  connect(cmd_export, &QPushButton::clicked, this, guarded([this](bool) { cmd_export_Click(); }));
  connect(cmd_import, &QPushButton::clicked, this, guarded([this](bool) { cmd_import_Click(); }));

  Form_Load();
}

frm_sprachen::~frm_sprachen() { SprachenOpen = false; }

void frm_sprachen::Form_Load() {
  if (main_) {
    mod_monitor::Center_On_Owner(main_, this);
    move(pos().x(), main_->frameGeometry().y());
  }
  opt_sprache[common_ctx().Sprache]->setChecked(true);
  Fill_List();
  Select_First_Item();
  texts_changed_ = false;
  SprachenOpen = true;
}

void frm_sprachen::closeEvent(QCloseEvent* e) {
  ui::run_guarded([this] { Form_Unload(); });
  e->accept();
}

void frm_sprachen::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (CVTexteChanged && common_ctx().dialogs().message("Texte speichern?", "CV-Texte", ui::MsgIcon::None,
                                                       ui::MsgButtons::YesNo) == ui::MsgResult::Yes)
    Save_CV_Texts();
  SprachenOpen = false;
}

// ---- language ----

void frm_sprachen::opt_sprache_Click(int index) {
  common_ctx().Sprache = static_cast<Integer>(index);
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
  m.SSTab1_Click(m.SSTab1().currentIndex());
}

// ---- the text table ----

void frm_sprachen::txt_filter_Change() { Fill_List(); }

void frm_sprachen::Fill_List() {
  const QString filter = txt_filter->text();
  lst_strings->clear();
  for (int row = 0; row < kTextRows; ++row) {
    const QString german = QString::fromStdString(Strings(row, 0));
    if (!filter.isEmpty() && !german.contains(filter, Qt::CaseInsensitive)) continue;
    auto* entry = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(german).arg(row), lst_strings);
    entry->setData(Qt::UserRole, row);
  }
}

void frm_sprachen::Select_First_Item() {
  if (lst_strings->count() > 0) lst_strings->setCurrentRow(0);
}

void frm_sprachen::lst_strings_Click() {
  QListWidgetItem* entry = lst_strings->currentItem();
  if (!entry) return;
  selected_entry_ = static_cast<Integer>(entry->data(Qt::UserRole).toInt());
  for (int lang = 0; lang < kTextLanguages; ++lang) set_box(txt_change[lang], Strings(selected_entry_, lang));
}

void frm_sprachen::set_box(QPlainTextEdit* box, const std::string& text) {
  // Only a box whose text changes runs its change handler.
  const QString t = shown(text);
  if (box->toPlainText() != t) box->setPlainText(t);
}

void frm_sprachen::txt_change_Change(int index) {
  set_Strings(selected_entry_, index, stored(txt_change[index]->toPlainText()));
  texts_changed_ = true;
  if (main_) main_->Apply_Main_Texts();
}

// ---- the texts of the CV shown ----

void frm_sprachen::Show_CV(const std::shared_ptr<cls_CV>& cv) {
  if (!cv) return;
  const bool other = cv != shown_cv_;
  shown_cv_ = cv;
  NoEvent = true;
  for (int k = 0; k < 3; ++k) txt_cvtexte[k]->setText(QString::fromStdString(cv->GetInfo(k)));
  ui::set_caption(lab_CVinfo, "CV " + cv->NumStr);
  if (other) {
    // The bit shown belonged to the CV shown before.
    bit_shown_ = false;
    ui::set_caption(lab_bit_info, "---");
    ui::set_Tag(lab_bit_info, "0");
    for (QLineEdit* box : txt_cvbittexte) box->clear();
  }
  NoEvent = false;
}

void frm_sprachen::Show_Bit(const std::shared_ptr<cls_CV>& cv, Long bit) {
  if (!cv) return;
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
  if (Cv_Page* page = cvdesk::ctx().CV_Page) page->CVListObj->Redraw_CV(*shown_cv_);
  CVTexteChanged = true;
}

void frm_sprachen::txt_cvbittexte_Change(int index) {
  if (NoEvent || !shown_cv_ || !bit_shown_) return;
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

// ---- export and import ----

void frm_sprachen::cmd_export_Click() {
  const std::string path = export_path();
  if (File_Exists(path) && !confirmed("Datei Überschreiben?", "Export")) return;
  if (safe_file::write_file(path, text_table_file::Export_Bytes()) != safe_file::Failure::None) {
    message("Fehler beim Speichern!", "Export", ui::MsgIcon::Critical);
    return;
  }
  message("Werte gespeichert in " + path, "Export");
}

void frm_sprachen::cmd_import_Click() {
  if (texts_changed_ && !confirmed("Geänderte Werte überschreiben?", "Import")) return;
  const auto bytes = safe_file::read_all(export_path());
  if (!bytes || !text_table_file::Import_Bytes(*bytes).ok) {
    message("Fehler beim Laden!", "Import", ui::MsgIcon::Critical);
    return;
  }
  Fill_List();
  Select_First_Item();
}
