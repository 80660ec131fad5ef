#pragma once
// The diagnostic log of the command-station tools (caption "Fahrpult Debug"): the lines that the
// DCC link, the command-station window, the RailCom decoder, the cabs and the accessory windows
// write while logging is on. One Debug_List per program holds the logging state and the lines; its
// window is loaded, hidden, when first needed (its load places it left of the main window and
// switches logging on) and discarded with its lines when it closes. The state outlives the window:
// after a close with logging on, the next line loads the window again (not once the program's end
// has begun); with logging stopped, lines are lost until the window is shown again.
//
// Appending never scrolls; once a second, when lines came, the list is emptied if it holds more
// than 30000 lines and its last line is selected, which brings the newest into view.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "common/link/log_list.h"
#include "common/platform/ticks.h"
#include "common/ui/windows/form_registry.h"

class QListWidget;
class QPushButton;
class Frm_Debug_List;

class Debug_List {
 public:
  static constexpr std::size_t kMaxLines = 30000;

  Debug_List();
  ~Debug_List();
  Debug_List(const Debug_List&) = delete;
  Debug_List& operator=(const Debug_List&) = delete;

  // The main window the log window is placed beside at its load (unset or null: not placed).
  std::function<QWidget*()> Main_Window;

  // Appends the line while logging is on, loading the window, hidden, when it is not loaded; once
  // the program's end has begun (Prg_Closing) a line that finds no window is dropped.
  void Print_List(const std::string& line);
  bool Logging() const { return Lines.Logging(); }
  // At least one line came since the last housekeeping tick.
  bool Neue_Zeilen = false;

  // The window, loaded (hidden) when it is not.
  Frm_Debug_List& Load();
  // The window while it is loaded, else null.
  Frm_Debug_List* Window() const { return form_.get(); }
  // Shows the window without owner (loading it first when needed).
  void Show();
  // Closes the window when it is loaded (its lines go with it).
  void Close();

  // The lines of the loaded window; its Logging flag is the log's.
  devlink::LogList Lines;

 private:
  ui::FormInstance<Frm_Debug_List> form_;
  // Every window made, also one unloaded but not yet destroyed: none outlives the log it shows.
  std::vector<QPointer<Frm_Debug_List>> made_;
};

class Frm_Debug_List : public QWidget {
  Q_OBJECT
 public:
  explicit Frm_Debug_List(Debug_List& log);
  ~Frm_Debug_List() override;

  QListWidget* List1 = nullptr;
  QPushButton* cmd_start = nullptr;
  QPushButton* cmd_clr = nullptr;
  ticks::Timer Timer1;

  // Width, placement beside the main window, logging on.
  void Form_Load();
  void Set_Logging(bool on);
  void cmd_start_Click();
  void cmd_clr_Click();
  void Timer1_Timer();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void follow_lines();
  void layout_controls();
  Debug_List& log_;
};
