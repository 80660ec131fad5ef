#pragma once
// The mapping editor and the two documentation windows on sounddesk's project: one instance of
// each, shown from the window menu (mnu_Korva_Mapping with Ctrl+M, mnu_function_outputs with
// Ctrl+D, mnu_function_keys with Ctrl+T) and, for the editor, from the CV list (Menu_Hooks
// "OpenSMapp").

class QWidget;

namespace sounddesk {

class Frm_Main;

// Gives the menu hooks and shortcuts their windows; the windows live as long as main.
void Attach_Mapping_Windows(Frm_Main& main);
// Shows the mapping editor unless it is visible already.
void Show_SMapp(Frm_Main& main);

}  // namespace sounddesk
