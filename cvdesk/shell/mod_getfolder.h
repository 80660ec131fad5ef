#pragma once
// cvdesk's folders: resolved once when the main window is created, read by everyone after.
//   Settings_Path     <user settings>/Korva/KLV/      settings file, Inits.ini
//   Filter_Path       <documents>/Korva/Filter/        default folder of the audio filters
//   Shared_Data_Path  <shared data>/Korva/KLV/        CV definitions, help texts, filter originals
//   Desktop_Path      <desktop>/                       exports
//   Temp_Project_Path <temp>/cvdesk_Temp.ksq           package loaded into a decoder
// (see common/platform/known_folders.h for the locations). Folders end in "/".

#include <string>

// Fills the folder and file paths of the context and creates the settings and temporary folders
// (errors ignored: they show later as files that cannot be written).
void InitPaths();
// Makes sure the chosen filter folder holds the filter files: when it lacks "SPK2030.flt" (any
// letter case) the shared filter folder is copied into it, replacing files of the same name.
void InitFilterDir();
// The folder the project dialogs open in: the standard project folder when one is set, else the
// last project folder. A standard folder that no longer exists is replaced by the desktop for the
// following calls.
std::string InitProjectDir();
