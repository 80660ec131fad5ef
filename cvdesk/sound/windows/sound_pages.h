#pragma once
// Pages 1, 5, 6 and 7 of the main window (function sounds, speed thresholds, sequence sounds,
// inputs and servos): made with the window, reached through its hooks.

class Frm_Main;

// Makes the four page presenters on the window's pages and sets the hooks that fill them.
void Attach_Sound_Pages(Frm_Main& w);
