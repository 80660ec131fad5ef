#pragma once
// The CV-definition files (TQ_CVs.csv, TR_CVs.csv) and the help-text file (CV_Hilfe_Texte.csv):
// reading them into a CV table, writing a table back, and the volume-slider conversions.
//
// Definition file: Windows-1252 text, CR LF, comma-separated fields; texts in double quotes with no
// escape, numbers bare. The header names the columns ("Typ","CV-Num","CV-Bit","Resetwert",
// "Deutsch","Englisch","Franzoesisch" in any order, at most 11); rows of the types "CV", "CV-Bit"
// and "CV-Hilfe" follow. Help file: a header of at most four columns, then rows of a CV key and
// one text per language.

#include <optional>
#include <string>

#include "common/platform/vb.h"

class cls_CV_coll;

// Where and why a definition file could not be read completely.
struct CV_File_Error {
  enum class Kind {
    Missing,    // the file cannot be opened
    Header,     // no header line, or more than 11 columns
    Field,      // a field that cannot be read in its column's type, or a row that cannot apply
  };
  Kind kind = Kind::Missing;
  std::string Path;
  int Line = 0;        // 1-based line of the file (0 when the file could not be opened)
  std::string Detail;  // the offending field or reason, for the log
};

// The message for a definition file that could not be read completely: our text, the path and
// the line, in the current language.
std::string CV_File_Error_Text(const CV_File_Error& error);

// Empties the table and fills it from a definition file. On a failure the table keeps what was
// read up to the failing field. The text part of the CVs only: no values are touched.
std::optional<CV_File_Error> Load_CVs_to_CVC(const std::string& path, cls_CV_coll& table);

// Fills the help texts of the table's CVs from a help-text file. The two failures show their
// message ("Fehler in den CV-Hilfe-Texten in der k. CV!" / "Fehler in den CV-Texten") through the
// program's dialogs; help texts set so far stay. The message counts the records from
// first_record (cvdesk from 0, sounddesk from 1).
void Read_CV_Help_Texts_into(const std::string& path, cls_CV_coll& table, long first_record = 0);
// The same for the current project's table and the shared help-text file (CV_Hilfe_Path).
void Read_CV_Help_Texts(long first_record = 0);

// The definition file of a table exactly as it is saved (UTF-8; the file is Windows-1252). A '"'
// inside a text becomes '\'' since the format has no escape; a bit row is written when any
// language has a text for the bit.
std::string CVs_CSV_Text(const cls_CV_coll& table);
// Writes the current project's table to the file of its line (TR_CVs_Path or TQ_CVs_Path),
// replacing the old file only once the new one is complete, then copies it to
// TR_CVs_Sicherung.csv / TQ_CVs_Sicherung.csv in the shared data folder. False when the file
// could not be written (no copy is made then).
bool Save_CVs_CSV();

// Volume sliders: the value 0 stands at the top position 255, values 1-255 at positions 0-254.
Integer CVWert_to_SliderPos(Byte v);
// Position 255 gives 0, any other position + 1; a result outside a byte is vb::OverflowError.
Byte SliderPos_to_CVWert(Integer pos);
