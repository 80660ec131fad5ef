#pragma once
// flashdesk's folders, its settings in "Inits.ini" and the texts of the user's language from
// "KHB_Texte.txt".
//
// Folders (each ending in "/"), mapped as the configurator maps them, so that "Inits.ini" is the
// very file cvdesk uses (flashdesk changes only its own keys in it):
//   Settings_Path    <user config>/Korva/KLV/         Inits.ini, the downloaded version list
//   DECSOFT_Path     Settings_Path + DECSOFT/         the decoder-software files
//   Shared_Data_Path <user data>/Korva/KLV/           KHB_Texte.txt, the shipped DECSOFT folder

#include <string>

#include "common/platform/vb.h"

namespace flashdesk {

// Resolves the folders and file paths and creates the software folder. When no file name of the
// software folder ends in "kfw" (lower case, exactly), the shared DECSOFT folder is copied into it.
void InitPaths();

// Reads language, last folder and last file (and the update server) from Inits.ini.
void Read_Inits();
// Writes them back: the language only while it came from the settings (Language_From_Ini).
void Write_Inits();
// "de", "en", "fr" in any letter case give the language 0, 1, 2; other codes leave it unchanged.
void Set_Language_Code(const std::string& code);

// Reads the texts of the current language from Texts_File into Texts (entries the file does not
// give keep what they held) and fills the texts 0 to 50 that are still empty with the built-in
// English ones. Reads the language count and names; a language the file does not offer falls back
// to the file's second language and stops the language from being written back.
void Load_Texts();

// The built-in English text of number n (0 to 50); "" for other numbers.
std::string Builtin_Text(int n);

// The text of number n (0 to 100) of the current language; "" out of range.
const std::string& Texts(int n);

}  // namespace flashdesk
