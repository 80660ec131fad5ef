#pragma once
// The language window both programs show ("Sprachen"): it switches the display language, lists
// the rows of the text table under a filter, edits the selected row in the three languages and
// exports and imports the table as "Export.txt". Each program gives what a language change and a
// text change redraw, where the file lives and the file's format; cvdesk adds its CV texts.
// Filling the boxes from a list click runs each changed box's handler, as typing would.

#include <QWidget>
#include <string>
#include <string_view>

#include "common/platform/dialogs.h"
#include "common/platform/vb.h"
#include "common/ui/text_table_file.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class Language_Window : public QWidget {
  Q_OBJECT
 public:
  ~Language_Window() override;

  QGroupBox* Frame1 = nullptr;
  QRadioButton* opt_sprache[3] = {};
  QLabel* Label1 = nullptr;
  QLineEdit* txt_filter = nullptr;
  QLabel* Label2 = nullptr;
  QListWidget* lst_strings = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QPlainTextEdit* txt_change[3] = {};
  QPushButton* cmd_export = nullptr;
  QPushButton* cmd_import = nullptr;

  Integer Selected_Entry() const { return selected_entry_; }
  bool Texts_Changed() const { return texts_changed_; }

  virtual void opt_sprache_Click(int index);
  void txt_filter_Change();
  void lst_strings_Click();
  void txt_change_Change(int index);
  void cmd_export_Click();
  void cmd_import_Click();
  void Fill_List();

 protected:
  Language_Window(QWidget* owner);
  void showEvent(QShowEvent* e) override;
  // Centres the window over its owner, checks the current language's option (which applies it),
  // fills the list, selects its first entry and clears the changed flag. Run by the program's
  // constructor.
  void Form_Load();

  // The main window shows the current language and texts again.
  virtual void Apply_Language() = 0;
  // The main window shows a changed text.
  virtual void Apply_Changed_Text() = 0;
  virtual std::string Export_Path() const = 0;
  virtual std::string Export_Bytes() const = 0;
  virtual text_table_file::Import_Result Import_Bytes(std::string_view bytes) const = 0;
  // The list entry of row: the German text (cvdesk adds the row number).
  virtual QString Entry_Text(const QString& german, int row) const;
  // The title of the import's error message.
  virtual std::string Import_Error_Title() const { return "Import"; }
  // A message with an OK button.
  static void message(const std::string& text, const std::string& title, ui::MsgIcon icon = ui::MsgIcon::None);

  QWidget* owner_ = nullptr;

 private:
  void Select_First_Item();
  void set_box(QPlainTextEdit* box, const std::string& text);

  Integer selected_entry_ = 0;
  bool texts_changed_ = false;
};
