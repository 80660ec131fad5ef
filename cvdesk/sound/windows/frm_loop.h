#pragma once
// frm_loop: the modal loop and event editor of one sample of the current project. It shows the
// sample's waveform (Pic1), sets the loop start and end (markers at the cursor, step buttons,
// typed boxes), the loop and short flags and the two sound events, and previews the sample with
// its loop. OK writes the loop points, the flags byte and the events whose function was chosen
// into the sample; any other close writes nothing.
// Set_Wav_Info, then Set_Sample_Number, then Show_Modal. The window size is kept in the settings.

#include "common/platform/vb.h"
#include "common/project/Mod_Sound.h"
#include "common/ui/windows/loop_editor.h"

class cls_sample;

class frm_loop : public Loop_Editor {
  Q_OBJECT
 public:
  explicit frm_loop(QWidget* parent = nullptr);

  void Set_Wav_Info(const WavInfo& w) { wav_ = w; }
  // Takes the project's sample of that number (created when missing).
  void Set_Sample_Number(Integer n);
  // Loads the window from the sample and shows it until it closes.
  void Show_Modal();
  // The load alone (Show_Modal runs it first).
  void Form_Load();
  void cmd_ok_Click();

 protected:
  void Form_Resize() override;

 private:
  WavInfo wav_;
  Integer sample_nr_ = 0;
  cls_sample* sample_ = nullptr;
};
