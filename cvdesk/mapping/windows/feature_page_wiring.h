#pragma once
// Plugs the feature page into the main window: the window's hooks for page 2 (the analysis on a
// refresh and on the redraw timer, the feature collection, the row controls and the legend, the
// in-place editor, the drag state the activation asks for) reach the page.

class Frm_Main;

// Makes the page on the window's designed page 2 and sets the hooks.
void Attach_Feature_Page(Frm_Main& w);
