#pragma once
// flashdesk's program-wide state: the common part plus the flasher's own values.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/context.h"

class frm_Du_Com;
class frm_Du_File;
class frm_update;
class frm_log;
class frm_Du_Hilfe;
class frm_Du_Info;

namespace flashdesk {

// A calendar date (file dates, the date of the newest software).
struct Civil_Date {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const Civil_Date&) const = default;
};

// Neutral placeholder of the update server; the real address is a setting.
inline constexpr const char* kDefaultUpdateServer = "https://updates.example.invalid";

}  // namespace flashdesk

class FlashdeskContext : public CommonContext {
 public:
  // ---- start page and device search ----
  std::string Version_String;
  std::optional<flashdesk::Civil_Date> Program_Date;  // empty when the file date was not read
  // The start page unloads: every wait ends, pages unload. flashdesk's name of the common
  // Prg_Closing, which the program's end sets too.
  bool& Program_Ending = Prg_Closing;
  std::string Selected_Port;    // device path of the chosen port; "" until one is chosen
  std::string Lodra_Port;       // where the newer device last answered (Lodra_Aktiv: common part)
  bool Updra_Found = false;
  bool Logging_On = false;      // the log window is loaded

  // ---- configuration, folders, texts (Sprache: common part) ----
  // Settings_Path and Shared_Data_Path are the common part's.
  std::string DECSOFT_Path;
  std::string Texts_File;
  std::string Inits_File;
  bool Language_From_Ini = false;
  Integer Language_Count = 0;
  std::array<std::string, 11> Language_Names;
  std::array<std::string, 101> Texts;
  std::string Last_Folder;
  std::string Last_File;
  // Base address of the update server ("scheme://host[:port]"), from Inits.ini [Config]
  // UPDATESERVER; a neutral placeholder when not set.
  std::string Update_Server = flashdesk::kDefaultUpdateServer;

  // ---- software file ----
  std::string Software_File;
  std::vector<std::string> Decoder_IDs;

  // ---- windows (one instance each) ----
  frm_Du_Com* start_page = nullptr;
  frm_Du_File* file_page = nullptr;
  frm_update* update_page = nullptr;
  frm_log* log_window = nullptr;
  frm_Du_Hilfe* help_box = nullptr;
  frm_Du_Info* info_box = nullptr;
  // Where log lines go while the log window is open (set by the window).
  std::function<void(const std::string&)> Log_Sink;
  // Ends the program at once (the application's quit; tests record it).
  std::function<void()> Quit_Program;
};

namespace flashdesk {
// The running flashdesk's context (installed by main or a test fixture).
FlashdeskContext& ctx();
// The program's end, after its event loop or on an early return, while the QApplication lives:
// its windows and then its context are released (ui::End_Program). Returns exit_code.
int End_Program(int exit_code);
// Adds a line to the log window while it is open (Logging_On); otherwise the line is dropped.
void Log(const std::string& line);
}  // namespace flashdesk
