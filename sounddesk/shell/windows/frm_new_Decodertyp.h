#pragma once
// The decoder-type choice of a new project: TQ 16 MBit, TQ 32 MBit or TR 128 MBit flash (the last
// chosen when it opens). Closing it in any way sets the flash type of the decoder description to
// the chosen option + 1.

#include "sounddesk/shell/windows/option_dialog.h"

namespace sounddesk {

class frm_new_Decodertyp : public Option_Dialog {
  Q_OBJECT
 public:
  explicit frm_new_Decodertyp(QWidget* parent = nullptr);

 protected:
  void Form_Unload(Integer chosen) override;
};

// The flash format of a package: 8 bit sets Akt_Flashtyp 2, 16 bit sets 3, and the window closes.
class frm_8_16_Bit : public QDialog {
  Q_OBJECT
 public:
  explicit frm_8_16_Bit(QWidget* parent = nullptr);
  void cmd_8Bit_Click();
  void cmd_16Bit_Click();
};

// The type of a project's first loco set: steam loco, diesel/electric loco or CV set. It keeps the
// last choice (the context's Projekttyp) for the program's life.
class frm_projekttyp : public Option_Dialog {
  Q_OBJECT
 public:
  explicit frm_projekttyp(QWidget* parent = nullptr);
  // Shows the window modally and returns the chosen type 0, 1 or 2.
  static Integer Ask_Settyp(QWidget* parent = nullptr);

 protected:
  void Form_Unload(Integer chosen) override;
};

}  // namespace sounddesk
