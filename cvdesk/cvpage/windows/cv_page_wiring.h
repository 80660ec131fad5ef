#pragma once
// Plugs the CV page into the main window: the window's hooks for page 0 (its presenter, its
// refresh, a CV change, a new project) and its CV menu entries reach the page.

class Frm_Main;

// Sets the window's hooks; the page itself is made when the window's load makes its presenters.
void Attach_CV_Page(Frm_Main& w);
