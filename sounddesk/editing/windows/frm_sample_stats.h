#pragma once
// frm_sample_stats: how the project's samples use the decoder's flash. List1 has a line per sample
// type in use (count, kB, share of the flash) and a total line; the grid MSFlexGrid1 lists the
// samples of the chosen type (all project samples under the total line, set samples last) with
// size, slot, rate, width, whether they are used, description and file. Slot and description are
// edited in place through Text1: Return stores, Escape, the arrows and leaving the box drop the
// edit. The window stays beside the main window and rebuilds itself on each activation.

#include <QDialog>
#include <string>

#include "common/platform/vb.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace sounddesk {

class frm_sample_stats : public QDialog {
  Q_OBJECT
 public:
  explicit frm_sample_stats(QWidget* parent = nullptr);
  // The one window beside the main window, made and shown (or brought to the front).
  static frm_sample_stats* Show_Beside(QWidget* owner);

  void Form_Load();
  void Form_Activate();
  void List1_Click();
  void Add_Sample_Row(Integer n);
  void Grid_Edit(int code);
  // True when the key was handled.
  bool Text1_KeyDown(int key);
  void Text1_LostFocus();

  QListWidget* List1 = nullptr;
  QTableWidget* MSFlexGrid1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* cmd_ok = nullptr;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Form_Resize();
  void Store_Edit();
  void Grid_Focus();

  int Sel_Index = -1;
  Long Flash_Bytes = 0;
};

// A line of the list: "Klasse: " name (at least 20 wide) tab "Anz: " count tab "Datasize: " kB (at
// least 4 wide) " kB" tab percent "%".
std::string Stats_Type_Line(const std::string& name, Long count, double bytes, Long flash_bytes);
// The total line in the language (0 German, else English).
std::string Stats_Total_Line(Integer language, Long count, double bytes, Long flash_bytes);
// The size cell of a sample: its kB as the user's number format writes them, read back with "."
// as the only decimal separator, then " kB".
std::string Stats_Size_Text(Long bytes);

}  // namespace sounddesk
