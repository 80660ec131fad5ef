#pragma once
// One feature of the feature page: a decoder function (a fixed CV, a key sound or a sample, a
// script, an NMRA or mapping-group output, an info text) with its kind (Klasse 0..16), the key row
// it is drawn on and the width of its button. Its operations read from the current project's CVs
// whether it is in force and on which key, and write the CVs that move it to a key or switch it
// off. Key indexes: 0 F0, 1..28 F1..F28, 29 MAN, -1 none.

#include <string>

#include "common/platform/vb.h"

class cls_Feature {
 public:
  Integer FTastIndex = 0;  // row it is drawn on (-1 none)
  Long ButtonType = 0;     // 1 drawn on a key row, 0 in the unused frame or not drawn
  Long Width = 0;          // button width, twips
  Long CV_Num = 0;         // above 1024: the CV page in the high word
  Long Klasse = 0;
  Integer FTypIndex = 0;   // 1-based position in FTypen
  Integer SampleNr = 0;    // kind 5
  Integer ScriptNr = 0;    // kind 11, 1..16
  Integer FAIndex = 0;     // output index (kinds 12, 13), servo 0..7 (kinds 2, 3)
  Integer SMGruppe = 0;    // kind 13

  // The caption; setting it computes Width from the caption's width in the page's font.
  const std::string& Name() const { return name_; }
  void set_Name(const std::string& text);

  Integer CV_Wert() const;
  // Colour of the feature's kind (red in the low byte).
  Long color() const;
  // The key the CVs put the feature on, -1 when none (kinds drawn by rules of their own: -1).
  Integer CalcFTastIndex() const;
  bool Active() const;
  // May the feature go to key k (only the page's drag icon asks).
  bool Check_Ok(Integer k) const;
  // Writes the CVs (or key-info texts, or script states) that put the feature on key k.
  void CV_Set(Integer k);
  // Writes the CVs that switch the feature off.
  void CV_Clear();

 private:
  void set_script_active(bool on);
  void retarget_script(Integer k);
  std::string name_;
};

// Width of a button for a caption of the given width (twips): the caption + 120, rounded, then
// the next multiple of 120 above it (a multiple of 120 still grows by 120).
Long Caption_Button_Width(double text_twips);
// Width of a text in the feature page's font, twips (the context's measure; an estimate of 105
// twips a character until the page installs it).
double Feature_Text_Width(const std::string& text);
