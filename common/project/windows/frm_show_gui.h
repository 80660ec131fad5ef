#pragma once
// frm_show_gui ("GUI Import"): the cab display description of the current project as raw values.
// lst_gui lists the types (item data: the type's position), lst_chunk the chunks of the selected
// type (item data: the chunk's position), lst_data the data words of the selected chunk in hex and
// lab_crc its check byte. "Add GUI" imports a Kgf file (a file that cannot be read is reported and
// changes nothing); the Delete key in lst_gui removes the selected type.

#include <QWidget>
#include <string>

#include "common/platform/vb.h"

class QLabel;
class QListWidget;
class QPushButton;

class frm_show_gui : public QWidget {
  Q_OBJECT
 public:
  explicit frm_show_gui(QWidget* parent = nullptr);

  QListWidget* lst_gui = nullptr;
  QListWidget* lst_chunk = nullptr;
  QListWidget* lst_data = nullptr;
  QLabel* lab_crc = nullptr;
  QPushButton* cmd_add_gui = nullptr;

  void RefreshTypes();
  void ShowChunks(Long type_position);
  void lst_chunk_Click();
  void cmd_add_gui_Click();
  void lst_gui_KeyDown(int key);

  // A data line: (b0 AND 15), b1, b2, b3 in upper-case hex without leading zeros.
  static std::string Data_Line(Byte b0, Byte b1, Byte b2, Byte b3);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void select_row(int row);
};
