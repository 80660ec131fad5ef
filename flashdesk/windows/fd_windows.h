#pragma once
// What the three wizard pages share: the log window, help box and info box (one instance each for
// the whole run). Every event handler of the pages runs inside ui::run_guarded.

class QWidget;

namespace flashdesk {

// The log window, not modal. Loading it turns logging on; closing it unloads it (its lines are
// gone) and turns logging off.
void Show_Log_Window();
// The help box, not modal.
void Show_Help_Box();
// The info box, modal.
void Show_Info_Box(QWidget* parent);
// Unloads the log window and the help box (program end).
void Unload_Log_And_Help();

}  // namespace flashdesk
