#pragma once
// The scripts page of the main window (page 4): the script list UC_Scripte1, refilled when the
// page is shown, at start-up, after a project was opened and whenever the script model asks
// (Refresh_Scripts); a double click opens the script through the window's Open_Script hook, which opens cvdesk's
// script editor.

class Frm_Main;

void Attach_Scripts_Page(Frm_Main& w);
