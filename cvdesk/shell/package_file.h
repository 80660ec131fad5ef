#pragma once
// The package-file object as the shell uses it: opening a package into the current project,
// writing the current project as a package, the empty start-up project, and the file last loaded
// or saved. Messages of the package code are shown here, through the program's dialogs.

#include <string>
#include <vector>

namespace package_file {

// Opens the package as the new current project; false (and nothing changed) when it could not be
// read. Warnings of a successful load are shown, or, given notes (a run without a window), added
// there as texts.
bool Load(const std::string& path, std::vector<std::string>* notes = nullptr);
// Why the package could not be opened, as one line for a run without a window: text 521, the
// file and, when the file itself cannot be opened, the cause.
std::string Load_Refusal(const std::string& path);
// Writes the current project as a package; false (the previous file kept) after showing why, or,
// given refusal (a run without a window), after putting why there as one line.
bool Save(const std::string& path, std::string* refusal = nullptr);
// The empty start-up project.
void Empty();
// The package last loaded (or saved by the main window).
std::string Active_Filename();
void set_Active_Filename(const std::string& path);
// A package was loaded (an empty project does not count).
bool Project_loaded();

}  // namespace package_file
