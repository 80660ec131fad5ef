#pragma once
// The three-language text table: 541 rows x 3 languages (0 German, 1 English, 2 French), plus a
// small table of our own messages that no row words. Captions and messages read their row in the
// current language (common_ctx().Sprache) when they are shown.

#include <string>
#include <string_view>

// Text of a row in a language. Rows 0..540, languages 0..2; anything else throws std::out_of_range.
const std::string& Strings(int row, int lang);
// Text of a row in the current language.
const std::string& Txt(int row);
// One of our own messages (data/own_texts.tsv, by key) in the current language. An unknown key
// throws std::out_of_range.
const std::string& OwnText(std::string_view key);
// Fills the table in all three languages (from the data compiled into the program).
void Fill_Strings();
