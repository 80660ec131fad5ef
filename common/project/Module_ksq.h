#pragma once
// Project-wide helpers of the sound project: the project-modified flag.

// Sets Project_Modified; only a real change refreshes the main window's caption (through the
// context's Update_Caption_Hook).
void Set_Modified(bool state);
