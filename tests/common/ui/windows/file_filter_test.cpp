/*
 * Checks that Qt_File_Filter turns pipe-separated filters into Qt's ;;-joined form and adds
 * upper-case copies of the extensions.
 */
#include <gtest/gtest.h>

#include "common/ui/windows/qt_dialogs.h"

TEST(QtFileFilter, ExtensionsMatchInEitherCase) {
  EXPECT_EQ(ui::Qt_File_Filter("Wav Datei (*.wav)|*.wav"), "Wav Datei (*.wav) (*.wav *.WAV)");
  EXPECT_EQ(ui::Qt_File_Filter("KSQ (*.ksq)|*.ksq|Alle|*.*"), "KSQ (*.ksq) (*.ksq *.KSQ);;Alle (*.*)");
  EXPECT_EQ(ui::Qt_File_Filter("Texte|*.txt;*.Csv"), "Texte (*.txt *.Csv *.TXT *.CSV)");
}
