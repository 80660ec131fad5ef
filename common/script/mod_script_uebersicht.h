#pragma once
// The operations behind the script list of the main window: add, delete, export one script to a
// KTX file, import the scripts of a KTX file or of the scripts section of a KSJ project file, and
// move the script CVs of imported scripts that collide with the project's. All work on
// Project_Scripts, in package form or, where the host says so, in project-file form; dialogs go
// through the context's ui::Dialogs.

#include <string>

#include "common/platform/vb.h"

class cls_script_coll;

// Refills the main window's script list.
void Refresh_Scripts();
// Appends an empty script named "Script" & its number; with 16 scripts shows the limit message.
void New_Script();
// Asks, then removes script n (refused while the script editor is open).
void Delete_Script(Long n);
// Closes an open script editor, then writes script n (0 = none) to a KTX file the user chooses.
void Export_Scripts(Long n);
// The save dialog (proposing `name`) and the KTX writer for script n.
void Write_Script_File(const std::string& name, Long n);
// Checks the 16-script limit, then Read_Script_File.
void Import_Scripts();
// The open dialog, the reader, the CV collision check and the append.
void Read_Script_File();
// Checks the script CVs of scripts just read (project-file form) against the project's scripts and
// offers to move the colliding ones to free script CVs.
void Shift_Script_CVs(cls_script_coll& read);
// Called after a script was renamed or written back by the editor; nothing to do.
void Scripts_Changed(Long n);
