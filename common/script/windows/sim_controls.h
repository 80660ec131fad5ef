#pragma once
// The simulation controls of a script editor window: the frame "Simulation" with the buttons
// On/Off (cmd_sim), Pause (cmd_Pause) and Step (cmd_Einzel) and the speed slider, and the
// simulator they run for the editor. On/Off makes the simulator (which starts it) or releases it;
// the step interval is slider value x 200 + 100 ms; the number label of the current state and the
// On/Off button are red while it runs, Pause is red while the simulation is paused.

#include <QObject>
#include <memory>

#include "common/platform/vb.h"

class QGroupBox;
class QPushButton;
class QSlider;
class QWidget;
class Sim_Editor;
class cls_script_sim;

class Sim_Controls : public QObject {
 public:
  // The frame in parent at (left, top) in twips, for editor.
  Sim_Controls(QWidget* parent, Sim_Editor& editor, Long left, Long top);
  ~Sim_Controls() override;

  QGroupBox* Frame_Sim() const { return Frame_Sim_; }
  cls_script_sim* ScriptSim() const { return ScriptSim_.get(); }

  void cmd_sim_Click();
  void cmd_Pause_Click();
  void cmd_Einzel_Click();
  void Set_Sim_Speed();
  // Releases the simulator (which stops the simulation at once) and takes the red marks back.
  void End_Simulation();
  // Releases the simulator without touching the controls (the editor is being destroyed).
  void Release() { ScriptSim_.reset(); }

 private:
  Sim_Editor& editor_;
  std::unique_ptr<cls_script_sim> ScriptSim_;
  QGroupBox* Frame_Sim_ = nullptr;
  QPushButton* cmd_sim_ = nullptr;
  QPushButton* cmd_Pause_ = nullptr;
  QSlider* Sli_Script_Speed_ = nullptr;
};
