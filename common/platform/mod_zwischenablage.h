#pragma once
// Mod_Zwischenablage: text on the system clipboard (QClipboard). The window handle of the
// callers is kept in the signatures and not needed here.

#include <string>

#include "common/platform/vb.h"

// The clipboard's text (UTF-8), up to a first null character; "" when there is no clipboard (no
// GUI application) or it holds no text.
std::string Get_Clipboard_Text(Long hwnd);
// Puts the text on the clipboard, emptying it first when clear_first is set. True when the
// clipboard took the text.
bool Set_Clipboard_Text(Long hwnd, const std::string& text, bool clear_first);
