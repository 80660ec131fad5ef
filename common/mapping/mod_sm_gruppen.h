#pragma once
// Reading the 17 mapping groups and the 5 PWM groups from the current project's CVs into records
// whose fields are the list positions of the group controls.
//
// Group g occupies six CVs from Get_SM_CV(g): the key byte (key code in bits 0..4, second address
// bit 6, acts while the key is off bit 7), the M-key byte (255: no M key, cancel dimming), then the
// output bytes of forward 1, forward 2, reverse 1, reverse 2 (output code in bits 0..3, PWM-group
// field in bits 5..7). PWM group j + 1 is CV 508 + j: level x 8 + effect off + 2 flashing +
// 4 inverse flashing.
//
// Every reader fills the table it is given; there is no table shared by the whole program, so a
// window that edits groups keeps its edits however often another part reads the CVs.

#include <array>
#include <string>

#include "common/platform/vb.h"

// Key list positions: 0 "-", 1 F0, 2..29 F1..F28, 30 "MAN". Output list positions: 0 "-",
// 1..15 output index 0..14.
struct SM_Gruppe_Rec {
  std::string Name;
  Integer F_Taste = 0;
  Integer F_Inv = 0;
  Integer M_Taste = 0;
  Integer Nur_mit_M = 0;
  Integer Zweitadresse = 0;
  Integer M_Aus_Vw = 0;
  Integer M_Aus_Rw = 0;
  bool Ohne_M = false;
  std::array<Integer, 4> FA{};          // forward 1, forward 2, reverse 1, reverse 2
  std::array<Integer, 4> PWM_Gruppe{};  // 0 none, 1..5, 6 off, 7 not used
};

struct SM_Zusatz_Rec {
  Integer PWM = 0;  // level 0..31
  Integer Effekt_Aus = 0;
  Integer Blinken = 0;
  Integer Inv_Blinken = 0;
};

struct SM_Gruppen_Table {
  std::array<SM_Gruppe_Rec, 17> Gruppen;
  std::array<SM_Zusatz_Rec, 5> Zusatz;
};

// Output list position and PWM-group field of an output byte (bit 4 is dropped).
void Split_Output_Byte(Integer& position, Integer& pwm_group, Byte value);
// Group g (0..16) from its CVs, without its name.
SM_Gruppe_Rec Read_SM_Gruppe(Integer g);
// PWM group j + 1 (j 0..4) from CV 508 + j.
SM_Zusatz_Rec Read_PWM_Gruppe(Integer j);
// All 17 groups, then the 5 PWM groups, then the groups' names from the project.
void Lade_SM_Gruppen(SM_Gruppen_Table& table);
