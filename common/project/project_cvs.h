#pragma once
// Thin access to the current project for the windows and the script host: its CVs, a redraw of
// the CV list that shows them, and the entries of a sample picker.

#include <array>
#include <string>

#include "common/platform/vb.h"

// Value 0..255 of CV n of the current project (0 for a CV it lacks).
Integer Get_CV_Wert(Long n);
// Writes CV n of the current project (a change marks the project modified).
void Set_Project_CV(Long n, Integer v);
// Asks the main window's CV list to redraw.
void Redraw_CV_List();

// The entries behind a sample picker: entries 0 .. Count - 1 are used, at most 261.
struct SampleList {
  static constexpr int kCapacity = 261;
  Integer Count = 0;
  std::array<std::string, kCapacity> Text;
  std::array<Integer, kCapacity> ID{};  // sample number
  std::array<Integer, kCapacity> Nr{};  // sample kind (Art)
};
// Lists the current project's samples of kinds 1..127 ("unbekannt" when unnamed), then
// 128..253 ("Ablaufsound"), then 255 ("Fahrsound"), each pass in the collection's order, as
// "name (number)". Kinds 0 and 254 are left out. More than 261 samples throw std::length_error.
void BuildSampleList(SampleList& list);
