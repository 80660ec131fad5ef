#pragma once
// Pieces of a path. Paths read from files written on Windows use "\", ours "/": both separate
// folders here.

#include <string>
#include <string_view>

// The path up to and including its last separator; "" when it holds none.
std::string Pfad_ohne_Datei(std::string_view path);
// The text after the last separator; the whole text when it holds none.
std::string Datei_ohne_Pfad(std::string_view path);
// The text before the last "." anywhere in the text (even inside a folder name); the whole text
// when it holds no "." or its last "." is its first character. (Unlike Strip_Extension, ".wav"
// stays ".wav".)
std::string Datei_ohne_Ext(std::string_view path);
