#pragma once
// cvdesk's documentation windows: frm_Doku and frm_Doku_FT bound to the current project, one
// instance each in the context, shown modeless without an owner from the Tools menu, Ctrl+D and
// Ctrl+T.

#include <memory>

class Frm_Main;
namespace doku { class Doku_Host; }

namespace cvdesk {
// The documentation windows' view of cvdesk: the current project (Akt_Project), its modified mark
// and the main window. Starting the table closes the mapping editor frm_SMapp.
std::shared_ptr<doku::Doku_Host> Doku_Host();
// Shows the window, creating it on first use.
void Show_Doku();
void Show_Doku_FT();
}  // namespace cvdesk

// Sets the main window's hooks Show_Doku and Show_Doku_FT.
void Attach_Doku_Windows(Frm_Main& w);
