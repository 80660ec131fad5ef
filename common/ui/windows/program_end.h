#pragma once
// The end of a program, after its event loop or instead of it: every window goes, then the
// program's context with what it holds, both while the QApplication still lives. Nothing of the
// program's own is left for the exit handlers, which run after the application and its widget
// bookkeeping are gone.

namespace ui {

// Marks the program's end (Prg_Closing: a log line written from now on opens no window), deletes
// every top-level window, also those closed or unloaded and waiting for their deletion, then
// releases the context. Returns exit_code.
int End_Program(int exit_code);

}  // namespace ui
