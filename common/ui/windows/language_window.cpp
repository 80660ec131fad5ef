/*
 * Builds the language window's controls at fixed twips positions, connects their signals through
 * ui::guarded to the handlers, and keeps the selected text-table row and a flag for edited texts.
 * A list click loads the row's three language texts into the boxes, and each box change writes its
 * text back into the table and asks the program to redraw. Export writes the program's bytes to
 * its path through safe_file; import reads them back and refills the list. The constructor leaves
 * every option unchecked and the list empty, so Form_Load must run before the window is usable.
 */
#include "common/ui/windows/language_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_ksq_file.h"
#include "common/ui/handler_guard.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/qt_text.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"

namespace {

// The table keeps CR LF line breaks; the edit boxes show plain ones.
QString lw_shown(const std::string& text) { return QString::fromStdString(text).replace("\r\n", "\n"); }
// Turns the box's plain line breaks back into the table's CR LF, e.g. "a\nb" is stored as
// "a\r\nb".
std::string lw_stored(const QString& text) {
  QString t = text;
  return t.replace("\n", "\r\n").toStdString();
}

// Only Cancel declines; any other answer counts as confirmed.
bool lw_confirmed(const std::string& text, const std::string& title) {
  return common_ctx().dialogs().message(text, title, ui::MsgIcon::None, ui::MsgButtons::OKCancel) !=
         ui::MsgResult::Cancel;
}

}  // namespace

Language_Window::Language_Window(QWidget* owner) : QWidget(owner, Qt::Window), owner_(owner) {
  setObjectName("frm_sprachen");
  setWindowTitle("Sprachen");
  setAttribute(Qt::WA_DeleteOnClose);

  Frame1 = ui::make_twips<QGroupBox>(this, "Frame1", 120, 120, 5055, 675, "Angezeigte Sprache");
  // The options sit 1620 twips apart inside the frame: left edges at 120, 1740 and 3360.
  const char* languages[3] = {"Deutsch", "Englisch", "Französisch"};
  for (int i = 0; i < 3; ++i)
    opt_sprache[i] = ui::make_twips<QRadioButton>(Frame1, ui::indexed_name("opt_sprache", i), 120 + 1620 * i, 300, 1560,
                                                  285, languages[i]);
  Label1 = ui::make_twips<QLabel>(this, "Label1", 120, 915, 735, 255, "Filter:");
  txt_filter = ui::make_twips<QLineEdit>(this, "txt_filter", 900, 870, 4275, 345);
  Label2 = ui::make_twips<QLabel>(this, "Label2", 120, 1320, 2500, 255, "Gefundene Texte:");
  lst_strings = ui::make_twips<QListWidget>(this, "lst_strings", 120, 1590, 5055, 5025);

  // Each language row (label and box) is 720 twips below the previous one: tops at 120, 840 and
  // 1560.
  QLabel** language_labels[3] = {&Label3, &Label4, &Label5};
  const char* language_label_names[3] = {"Label3", "Label4", "Label5"};
  const char* language_label_texts[3] = {"Deutsch:", "Englisch:", "Französisch:"};
  for (int i = 0; i < 3; ++i) {
    *language_labels[i] =
        ui::make_twips<QLabel>(this, language_label_names[i], 5400, 120 + 720 * i, 1335, 255, language_label_texts[i]);
    txt_change[i] =
        ui::make_twips<QPlainTextEdit>(this, ui::indexed_name("txt_change", i), 6840, 120 + 720 * i, 5295, 615);
  }
  cmd_export = ui::make_twips<QPushButton>(this, "cmd_export", 7560, 6000, 3255, 495, "Export");
  cmd_import = ui::make_twips<QPushButton>(this, "cmd_import", 10920, 6000, 1215, 495, "Import");

  using ui::guarded;
  for (int i = 0; i < 3; ++i) {
    // toggled fires for the option losing its check too; only the newly checked one runs the
    // handler, so a switch calls opt_sprache_Click once.
    connect(opt_sprache[i], &QRadioButton::toggled, this, guarded([this, i](bool on) {
              if (on) opt_sprache_Click(i);
            }));
    connect(txt_change[i], &QPlainTextEdit::textChanged, this, guarded([this, i] { txt_change_Change(i); }));
  }
  connect(txt_filter, &QLineEdit::textChanged, this, guarded([this](const QString&) { txt_filter_Change(); }));
  // Row -1 means no current row, as after Fill_List clears the list, so the click handler only
  // runs for a real entry.
  connect(lst_strings, &QListWidget::currentRowChanged, this, guarded([this](int row) {
            if (row >= 0) lst_strings_Click();
          }));
  connect(cmd_export, &QPushButton::clicked, this, guarded([this](bool) { cmd_export_Click(); }));
  connect(cmd_import, &QPushButton::clicked, this, guarded([this](bool) { cmd_import_Click(); }));
}

Language_Window::~Language_Window() = default;

void Language_Window::message(const std::string& text, const std::string& title, ui::MsgIcon icon) {
  common_ctx().dialogs().message(text, title, icon, ui::MsgButtons::OK);
}

void Language_Window::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Placed beside its owner before its frame existed: the frame now counts too.
  mod_monitor::Keep_On_Screen(this);
}

void Language_Window::Form_Load() {
  if (owner_) mod_monitor::Center_On_Owner(owner_, this);
  // No option is checked yet: checking the current language's runs its handler.
  opt_sprache[common_ctx().Sprache]->setChecked(true);
  Fill_List();
  Select_First_Item();
  // Cleared last: selecting the first entry fills the boxes, and each box whose text changes runs
  // txt_change_Change, which sets the flag.
  texts_changed_ = false;
}

void Language_Window::opt_sprache_Click(int index) {
  // Stored before Apply_Language so the program's redraw reads the new language.
  common_ctx().Sprache = static_cast<Integer>(index);
  Apply_Language();
}

void Language_Window::txt_filter_Change() { Fill_List(); }

QString Language_Window::Entry_Text(const QString& german, int) const { return german; }

// Matches the German column only, case-insensitively; an empty filter keeps every row. Each entry
// carries its table row, so a filtered list still maps back, e.g. the third shown entry may be row
// 40. Nothing is reselected here, so selected_entry_ and the boxes keep the last row until another
// entry is picked.
void Language_Window::Fill_List() {
  const QString filter = txt_filter->text();
  lst_strings->clear();
  for (int row = 0; row < kTextRows; ++row) {
    const QString german = QString::fromStdString(Strings(row, 0));
    if (!filter.isEmpty() && !german.contains(filter, Qt::CaseInsensitive)) continue;
    auto* entry = new QListWidgetItem(Entry_Text(german, row), lst_strings);
    entry->setData(Qt::UserRole, row);
  }
}

void Language_Window::Select_First_Item() {
  if (lst_strings->count() > 0) lst_strings->setCurrentRow(0);
}

void Language_Window::lst_strings_Click() {
  QListWidgetItem* entry = lst_strings->currentItem();
  if (!entry) return;
  // Set before the boxes are filled: filling runs txt_change_Change, which writes into
  // selected_entry_, so the other order would write the new row's texts into the old row.
  selected_entry_ = static_cast<Integer>(entry->data(Qt::UserRole).toInt());
  for (int lang = 0; lang < kTextLanguages; ++lang) set_box(txt_change[lang], Strings(selected_entry_, lang));
}

void Language_Window::set_box(QPlainTextEdit* box, const std::string& text) {
  // Only a box whose text changes runs its change handler.
  const QString t = lw_shown(text);
  // An equal text is not set again, so no handler runs and the table is not marked changed.
  if (box->toPlainText() != t) box->setPlainText(t);
}

void Language_Window::txt_change_Change(int index) {
  // Each change writes the box's whole text into the table at the selected row and this language.
  set_Strings(selected_entry_, index, lw_stored(txt_change[index]->toPlainText()));
  texts_changed_ = true;
  Apply_Changed_Text();
}

void Language_Window::cmd_export_Click() {
  const std::string path = Export_Path();
  if (File_Exists(path) && !lw_confirmed("Datei Überschreiben?", "Export")) return;
  // Checked again after the question; a failed write then adds the note about the earlier file,
  // except when the path is a folder.
  const bool existed = File_Exists(path);
  const safe_file::Failure failure = safe_file::write_file(path, Export_Bytes());
  if (failure != safe_file::Failure::None) {
    // The file and the cause, so that the user knows what to mend.
    std::string text = "Fehler beim Speichern!\n" + path + "\n" + Write_Failure_Text(failure);
    if (existed && failure != safe_file::Failure::Is_Folder) text += "\n" + OwnText("save_previous_kept");
    message(text, "Export", ui::MsgIcon::Critical);
    return;
  }
  message("Werte gespeichert in " + path, "Export");
}

void Language_Window::cmd_import_Click() {
  // Asks only when a text was edited since Form_Load; neither export nor import clears the flag.
  if (texts_changed_ && !lw_confirmed("Geänderte Werte überschreiben?", "Import")) return;
  const auto bytes = safe_file::read_all(Export_Path());
  // An empty result means the file could not be read; either failure leaves the list as it was.
  if (!bytes || !Import_Bytes(*bytes).ok) {
    message("Fehler beim Laden!", Import_Error_Title(), ui::MsgIcon::Critical);
    return;
  }
  // Refilling reloads the boxes from the imported table; a box whose text differs runs its
  // handler, which sets the changed flag again.
  Fill_List();
  Select_First_Item();
}
