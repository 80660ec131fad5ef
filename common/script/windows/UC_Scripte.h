#pragma once
// The script list of a main window: one row per script of Project_Scripts with its switch (a
// check box, ticked while the script's bit in CV 837/843 is clear), name, the keys it queries,
// the outputs it switches, the script CVs it uses and the sounds it starts. Buttons add, import
// and export scripts; a double click opens a script, the Delete key deletes it, a right click on
// its name renames it in place. Every row's Tag (its item's Qt::UserRole) is its script number.
// The list is a view: every change goes to the scripts or the project's CVs at once. The program's
// script host decides whether the sounds column exists and whether a tick changes the CV.

#include <QWidget>
#include <array>
#include <functional>

#include "common/platform/vb.h"
#include "common/ui/windows/label_edit.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class UC_Scripte : public QWidget {
  Q_OBJECT
 public:
  explicit UC_Scripte(QWidget* parent = nullptr);
  ~UC_Scripte() override;

  // Captions in the current language; nothing when they were set for it already.
  void Redraw_Strings();
  // Refills the list from Project_Scripts, keeping the selected script.
  void Redraw_Scripts();

  // Opens script n in the script editor (the program's; unset: a double click does nothing).
  std::function<void(Long)> Open_Script;

  // The script number of the selected row; 0 when none.
  Long Selected_Script() const;

  void cmd_Add_Click();
  void cmd_import_Click();
  void cmd_export_Click();

  // Switch bit of script i: CV 837 for scripts 1..8, CV 843 for 9..16, bit (i - 1) mod 8.
  static Long Switch_CV(Long i) { return i <= 8 ? 837 : 843; }
  static Byte Switch_Bit(Long i) { return static_cast<Byte>((i - 1) % 8); }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The legend in one line below the list, in further lines where the control is narrower.
  void Place_Legend();
  void Select_Script(Long n);
  void lvw_Scripts_DblClick();
  void lvw_Scripts_ItemCheck(QTreeWidgetItem* item, int column);
  void lvw_Scripts_KeyDown(int key);
  void objLabelEdit_TextChanged(Integer col, Integer row, const std::string& old_text, const std::string& new_text);
  static Long Tag_Of(const QTreeWidgetItem* item);

  QPushButton* cmd_Add_ = nullptr;
  QPushButton* cmd_import_ = nullptr;
  QPushButton* cmd_export_ = nullptr;
  QTreeWidget* lvw_Scripts_ = nullptr;
  std::array<QLabel*, 3> lab_legende_{};
  LabelEditUC objLabelEdit_;
  bool captions_set_ = false;
  Integer captions_language_ = 0;
  bool filling_ = false;
  int columns_ = 0;  // without the sounds column where the program has no samples
};
