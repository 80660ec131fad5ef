#pragma once
// What every program sets up once for all its windows: the one font the window designs were drawn
// for, and Qt's own texts (message-box buttons, file and folder dialogs) in the program's language.
//
// The designs are in twips for an 8-point UI font at 96 DPI: about 13 pixels a line and 5.8
// pixels an average letter. The font is the first installed family of Design_Families at the
// largest pixel size whose letters are no wider and whose lines are no taller than that.

#include <QFont>
#include <QString>
#include <QStringList>

namespace ui {

// The preferred family first; the system's sans-serif font when none of them is installed.
QStringList Design_Families();
// The design font from the first installed family of families.
QFont Design_Font(const QStringList& families = Design_Families());
// Makes the design font the application font (before any window is made).
void Use_Design_Font();

// Loads Qt's own texts for the language 0 German, 1 English, 2 French from folder (Qt's
// translations folder when empty) and removes those of the language before. English, an unknown
// language and a missing translation file leave Qt's built-in English texts; nothing is shown to
// the user. A call with the language and folder already loaded does nothing.
void Use_Qt_Texts(int sprache, const QString& folder = {});
// Use_Qt_Texts for the current language (common_ctx().Sprache); called at start and by every
// dialog before it shows, so Qt's texts follow each change of the language.
void Follow_Language();
// The language whose Qt texts are loaded (1 while only the built-in English ones are).
int Qt_Texts_Language();

// Both of the above: what a program's main calls right after making its QApplication.
void Set_Up_Program_Look();

}  // namespace ui
