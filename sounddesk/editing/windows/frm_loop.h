#pragma once
// frm_loop: sounddesk's loop and event editor of one sample of Samples. Beside the shared editor
// (waveform, markers, flags, loop count, events, preview) it types the event positions into
// txt_Event, chooses the function output that the current loco set switches while the sample
// plays, and keeps every control but the waveform, OK and Cancel in the panel Frame2. OK writes
// the sample record, the loop count of the function keys that loop this sample in every loco
// set, and the function-output sound of the loco set that was current when the window loaded;
// Cancel writes nothing. There is one window: opened again while open, it keeps its sample and
// comes to the front.

#include <memory>

#include "common/platform/vb.h"
#include "common/ui/windows/loop_editor.h"

class QLineEdit;
class QPushButton;
class cls_Lokset;

namespace sounddesk {

class frm_loop : public Loop_Editor {
  Q_OBJECT
 public:
  explicit frm_loop(QWidget* parent = nullptr);
  ~frm_loop() override;

  // The window for sample n: the open one (which keeps its own sample) or a new one, loaded;
  // shown modal (returns after it closed) or beside the main window.
  static frm_loop* Open(Integer n, bool modal, QWidget* parent = nullptr);
  // The open window, null without one.
  static frm_loop* Instance();

  Integer Sample_Nr = 0;
  void Form_Load();
  void cmd_ok_Click();
  void cmd_abbruch_Click();
  void txt_Event_LostFocus(int i);
  // 1 + the function-output sound of the loaded loco set that holds this sample; 0 for none.
  Long FA_Slot() const { return fa_slot_; }
  // Samples in one half of the preview buffer.
  Long Half_Len() const { return half_len_; }

  std::array<QLineEdit*, 2> txt_Event{};
  QPushButton* cmd_abbruch = nullptr;

 protected:
  void Form_Resize() override;
  // OK, Cancel, Escape or the close box: the window goes, so that the next opening loads anew.
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Event_Pos_Shown(int i);
  Long fa_slot_ = 0;
  Long half_len_ = 0;
  std::shared_ptr<::cls_Lokset> lokset_;  // current when the window loaded
};

// The list position of a function-output code (1..15 as themselves, 255 as 16, else 0), and back.
int Funcein_Position(Integer fa_index);
Integer Funcein_Code(int position);

}  // namespace sounddesk
