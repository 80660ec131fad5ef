#pragma once
// The model side of the main window's loco-set menu. The entries, their check marks and the
// visibility of the loco-specific controls live in the program's context (mnu_Loks,
// chk_Lokspez_Visible, opt_alle_cvs_2_Visible); the shell shows them.

#include "common/platform/vb.h"

// Rebuilds the entries from the current project's loco sets and checks the entry of AktLokset
// (none when AktLokset is not one of them). Without loco sets there is one entry "---".
void Update_Lokset_Menu();
// Makes the loco set at menu position p (0-based) current, shows or hides the loco-specific
// controls for its kind and clears every check mark. Position out of range: std::out_of_range
// before anything changes.
void Select_Lokset_Menu(Integer p);
// What the view options' click handler does: selects option i and, unless Event_Lock is raised,
// sets CVListMode to i and asks the CV list to redraw.
void opt_alle_cvs_Click(Long i);
