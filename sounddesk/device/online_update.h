#pragma once
// The online update of sounddesk: reads the maker's version list "KLV_Version.txt" from the update
// server (a setting), compares the versions as text and offers the update or the full setup. The
// chosen installer is only downloaded, into the shared data folder and without execute
// permission; it is never run: the user starts it later by hand.

#include <functional>
#include <string>

namespace sounddesk {

inline constexpr const char* kDefaultUpdateServer = "https://updates.example.invalid";

struct KLV_Versions {
  std::string Update_Version, Update_MinVersion, Update_Location, Update_File;
  std::string Setup_Version, Setup_Location, Setup_File;
};

// Reads a version list (Windows-1252 bytes). A "Version" starting with "0" loses that character.
KLV_Versions Read_KLV_Version_List(const std::string& bytes);

// The update server's address: "updateserver" of the [Config] section of the start-up file, or
// the placeholder default.
std::string Update_Server();
std::string Version_List_URL();

// An installer may only be a plain file name on the configured server (same scheme, host, port).
bool Plain_Installer_Name(const std::string& name);
bool On_Update_Server(const std::string& location, const std::string& server);

// One check as the update window runs it: lines for the window's list; questions and messages go
// through the program's dialogs.
class Online_Update {
 public:
  std::function<void(const std::string&)> add_line;
  std::string Prg_Version;  // the running program's version ("1.24.07")
  KLV_Versions List;

  // Fetches the list and runs Check_Versions; "Download failed!" when it cannot be fetched.
  void Run();
  void Check_Versions();
  void Download_Update();
  void Download_Setup();
  // Downloads location + file into the shared data folder; the path, or "" on failure (the line
  // "KLV Update konnte nicht heruntergeladen werden" then).
  std::string Download_Installer(const std::string& location, const std::string& file);

 private:
  void line(const std::string& text);
  void Download_And_Keep(const std::string& location, const std::string& file);
};

}  // namespace sounddesk
