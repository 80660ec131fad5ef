#pragma once
// frm_sample_fehlen: lists what a project load found wrong with its samples (the path of each
// sample's file, then its findings indented by two blanks) until the user presses OK.
// frm_set_umbenennen: renames steam set or diesel set Set_Index (0..31); OK stores the typed name
// as it stands, even empty, and marks the project changed; Cancel changes nothing.
// Both keep their German captions in every language.

#include <QDialog>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace sounddesk {

class frm_sample_fehlen : public QDialog {
  Q_OBJECT
 public:
  explicit frm_sample_fehlen(QWidget* parent = nullptr);
  // Shows the lines modally; nothing when there are none.
  static void Show_Lines(const std::vector<std::string>& lines, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QListWidget* lst_fehlen = nullptr;
  QPushButton* cmd_ok = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Form_Resize();
};

class frm_set_umbenennen : public QDialog {
  Q_OBJECT
 public:
  explicit frm_set_umbenennen(QWidget* parent = nullptr);

  Integer Set_Index = 0;
  Integer Set_Diesel = 0;
  void Form_Load();
  void cmd_ok_Click();
  // Asks for a new name of set index (diesel or steam), modally.
  static void Rename(Integer index, bool diesel, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* txt_set_name = nullptr;
  QPushButton* cmd_ok = nullptr;
  QPushButton* cmd_cancel = nullptr;

 private:
  std::string& Name();
};

}  // namespace sounddesk
