#pragma once
// The three-language text table: 541 rows x 3 languages (0 German, 1 English, 2 French), plus a
// small table of our own messages that no row words. Captions and messages read their row in the
// current language (common_ctx().Sprache) when they are shown.
//
// The texts live in data/texts.tsv and data/own_texts.tsv, compiled into the program. Each line of
// texts.tsv is: row, German, English, French, then for each language where its text came from
// ("given", "quoted" or "ours"). Inside a text "\n" stands for a CR LF line break, "\t" for a tab
// and "\\" for a backslash. Lines starting with "#" are comments.

#include <string>
#include <string_view>

constexpr int kTextRows = 541;      // rows 0..540
constexpr int kTextLanguages = 3;   // 0 German, 1 English, 2 French

// Text of a row in a language. Rows 0..540, languages 0..2; anything else throws std::out_of_range.
const std::string& Strings(int row, int lang);
// Replaces the text of a row in a language for the rest of the run (same ranges as Strings).
void set_Strings(int row, int lang, const std::string& text);
// Text of a row in the current language.
const std::string& Txt(int row);
// One of our own messages (data/own_texts.tsv, by key) in the current language. An unknown key
// throws std::out_of_range.
const std::string& OwnText(std::string_view key);
// The same in a given language (0..2; anything else throws std::out_of_range).
const std::string& OwnText(std::string_view key, int lang);
// True when the text begins with a text of either table in any language (a message of ours, maybe
// followed by details); texts shorter than 6 bytes count only as the whole text.
bool Begins_With_Table_Text(std::string_view text);
// Fills the table in all three languages (from the data compiled into the program). The texts are
// read once per run, on the first call of this or of any reader above; calling it again costs
// nothing and changes nothing.
void Fill_Strings();

// Names of the sample types 0..255 in the language current when Apply_Sound_Names ran (the
// start-up language); types without a name read "". A type outside 0..255 throws std::out_of_range.
const std::string& Std_Sound_Names(int sample_type);
// Copies the standard sound names of the current language into the context's Std_Sound_Names, then
// hands text 408 to the context's Function_Keys_Menu_Caption hook (the main window's
// mnu_function_keys caption), when a main window has set that hook.
void Apply_Sound_Names();

// The text row that names a sample type, or -1 when the type has no standard name.
int Sound_Name_Row(int sample_type);

// "DE", "EN", "FR" in any letter case select German, English, French as Sprache; anything else
// keeps the language.
void SetLanguageFromCode(const std::string& code);
