#pragma once
// Switching sounddesk's current loco set and keeping the main window's loco-set menu and list in
// step with the collection; creating the loco sets of a project that has none.

#include <string>

#include "common/platform/vb.h"

namespace sounddesk {

// Makes the loco set at menu position p (0-based) current and adapts the main window to it.
// Nothing happens without loco sets.
void Set_Akt_Lokset(Integer p);
// Refills mnu_Loks (and through the main window combo_Loks) from the loco sets; "---" when there
// is none. The current loco set's entry is checked, none when no loco set is current.
void Update_Lokset_Menu();
// The combined index 0..63 of the sound set shown in the set editor; 0 without loco sets or
// without a selection there.
Integer Get_Akt_Set_Index();
// Loco sets for the steam and diesel sets in use; the type dialog when there is still none.
void Create_Loksets_From_Sets();
// Asks the type of the first loco set (Ask_Settyp) and creates it.
void Create_First_Lokset();
// Text 375, 376 or 377 of the current language, a blank and the set number; "" for another type.
std::string Default_Lokset_Name(Long typ, Integer setnr);

}  // namespace sounddesk
