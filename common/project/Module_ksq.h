#pragma once
// Module_ksq: the CV maps of the sound parameters (which CV holds a given row's setting), the
// volume step of a volume CV, the function-key sound table, the flash size of a flash type, the
// servo control code map, the project-modified flag and the main window's caption.

#include <array>

#include "common/platform/vb.h"

// ---- CV maps ----
// Sound number of a row of the full sequence-sound order (rows 0..15).
Integer Get_Abl_Nummer_All(Integer row);
// Sound number of a row of the main window's sequence-sound list (rows 0..11).
Integer Get_Abl_Nummer(Integer row);
// First CV of sequence sound n (128..143): the sample, then the volume.
Integer Get_Abl_CV(Integer n);
// First CV of random sound i (0..7): sample, volume, flags.
Integer Get_Zuf_CV(Integer i);
// First timing CV of random sound i: minimum, maximum interval, duration.
Integer Get_Zuf_Zeit_CV(Integer i);
// Sample CV of switch input i (0..3); the next CV is the volume.
Integer Get_Reed_CV(Integer i);
// Duration CV of switch input i (0..3).
Integer Get_Reed_Dauer_CV(Integer i);
// CV of pantograph row i (0..3).
Integer Get_Panto_CV(Integer i);
// First CV of sample function v (0..5): the sample, then the output.
Integer Get_SampleFunc_CV(Integer v);
// CV of field d (0 sample, 1 volume, 2 flags) of function-key sound entry k (0..28); 0 otherwise.
Long Get_Tasten_CV(Integer k, Long d);
// CV of servo row i (0..7); rows 4..7 are indexed CVs of the maker's page; 0 otherwise.
Long Get_Servo_CV(Integer i);

// Volume step 0..9 (each a further -3 dB) of a volume CV value; 0 is full volume.
Integer VolumeStepFromValue(Long v);

// ---- function-key sound table ----
struct Tasten_Sound_Rec {
  Integer Sample = 0;  // sample number
  Integer Lautst = 0;  // volume step 0..9
  Integer Loop = 0;    // the flags are 1 or 0
  Integer Short = 0;
  Integer VW = 0;      // forward only
  Integer RW = 0;      // reverse only
  Integer FS = 0;
};
struct Tasten_Sound_Table {
  std::array<Tasten_Sound_Rec, 29> rows;
};
// The program's table (common_ctx().Tasten_Sound_Tab), created on first use.
std::array<Tasten_Sound_Rec, 29>& Tasten_Sound_Tab();
// Refills the table from the current project's CVs.
void Fill_Tasten_Sound_Tab();

// ---- lookups ----
// Bytes of sound memory of a flash type: 1 2 MiB, 2 4 MiB, 3 16 MiB, else 0.
Long Get_Flash_Size(Long flash_type);
// The servo control list: codes 0..28, 90..97, 101..114 and from 201 on, shown one run after the
// other. cvdesk's list has 59 rows (codes up to 208), sounddesk's 67 (up to 216).
inline constexpr Integer kServoRows = 59;
// Row of the servo control list for a stored code; 0 for a code of no range.
Integer Servo_Code_to_Index(Byte code, Integer rows = kServoRows);
// Stored code of a row of the servo control list; 0 for a row outside 0..rows - 1.
Byte Servo_Index_to_Code(Integer row, Integer rows = kServoRows);

// ---- modified flag and caption ----
// Sets Project_Modified; only a real change refreshes the main window's caption (through the
// context's Update_Caption_Hook).
void Set_Modified(bool state);
// Builds cvdesk's main window title ("cvdesk   Geladen: " + shown name + "*" when modified)
// and hands it to common_ctx().Show_Caption. The shown name is the loaded package's path, or
// while no package is loaded the CV file last imported (Caption_File_Name).
void Update_Caption();
