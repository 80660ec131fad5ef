#pragma once
// Attaches the settings dialog (frm_Settings) and the language window (frm_sprachen) to cvdesk's
// main window: its settings and language menu hooks, the language window's state for the
// decoder-type menu, and the CV page's hand-overs of the selected CV and a clicked bit text.

class Frm_Main;

void Attach_Settings_Windows(Frm_Main& w);
