#pragma once
// The script editor as a simulation sees it: the working copy it runs, the window that owns the
// simulated cab, the row-number labels it colours, the row area it scrolls, and the receiver of
// the simulation's request to end. Each program's script editor implements it.

#include "common/platform/vb.h"

class cls_script;
class QWidget;

class Sim_Editor {
 public:
  virtual ~Sim_Editor() = default;

  // The working copy in list-index form; nullptr when no script is open.
  virtual cls_script* Edit_Script() = 0;
  // The editor window (the cab opens beside it).
  virtual QWidget* Sim_Owner() = 0;
  // Row i's number label: red while the simulation stands there, else the button face.
  virtual void Mark_Row(Long i, bool red) = 0;
  // Top of the row area in twips (0 or negative when scrolled down).
  virtual Long Rows_Top() = 0;
  virtual void set_Rows_Top(Long twips) = 0;
  virtual Integer Zeilen_sichtbar() = 0;
  virtual Long Row_Pitch() = 0;
  // The simulation asks to be ended (the editor releases its simulator).
  virtual void ScriptSim_UnloadRequest() = 0;
};
