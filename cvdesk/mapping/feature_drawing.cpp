/*
 * Turns the features of FTypen into buttons handed to the sink. Clear_Feature_Buttons resets one
 * left cursor for each of the 31 rows and a left/top cursor for the unused frame.
 * Place_Feature_Taste and Place_Feature_Unused then lay buttons out left to right, move those
 * cursors on, and write FTastIndex and ButtonType back into the FTypen item named by the tag.
 * Draw_By_Kind picks, from the kind, the Show_ rule that chooses the row, caption and width. Clear
 * must come first: before it, every row cursor and the unused cursors are 0, and the destructor
 * does not tell the sink the picture is done.
 */
#include "cvdesk/mapping/feature_drawing.h"

#include "common/project/project_cvs.h"
#include "common/mapping/Mod_Tasten_Info.h"
#include "common/project/cls_project.h"
#include "common/ui/crystal_colors.h"
#include "common/ui/text_table.h"
#include "cvdesk/mapping/cls_FTypen.h"

namespace {

// Width is a Long on the feature, but the placing calls take an Integer.
Integer width_of(const cls_Feature& f) { return vb::ToInteger(f.Width); }

// A colour below 1 draws in the pale yellow of the common features.
Long shown_colour(Long colour) { return colour < 1 ? crystal::RGB(255, 255, 190) : colour; }

}  // namespace

// This also runs while an exception unwinds, so a begun picture is always ended. Without a Clear,
// the sink hears nothing.
Feature_Drawing::~Feature_Drawing() {
  if (cleared_) sink_.Feature_Buttons_Drawn();
}

// Every row starts at First_Feature_Left (1480). The unused frame starts at its left edge, on the
// sink's first line.
void Feature_Drawing::Clear_Feature_Buttons() {
  sink_.Remove_Feature_Buttons();
  cleared_ = true;
  tasten_zeile_left_.fill(First_Feature_Left);
  unused_left_ = 0;
  unused_top_ = sink_.Unused_Top_Base();
}

// The row must be 0..30, or at() throws. Position is the feature's 1-based FTypen index, so the
// written FTastIndex and ButtonType land on that feature even when a caller passes another caption
// or colour.
void Feature_Drawing::Place_Feature_Taste(Integer row, const std::string& caption, Integer width, Integer position,
                                          Long colour) {
  Feature_Button b;
  b.Left = tasten_zeile_left_.at(static_cast<std::size_t>(row));
  b.Top = Tasten_Zeile_Top(row);
  b.Caption = caption;
  b.Width = width;
  b.Tag = position;
  b.BackColor = shown_colour(colour);
  cls_Feature& f = FTypen().Item(position);
  f.FTastIndex = row;
  f.ButtonType = 1;
  sink_.Add_Feature_Button(b);
  // The next button of this row starts 100 twips after this one ends. For example, 1480 + 600 wide
  // gives 2180.
  tasten_zeile_left_[static_cast<std::size_t>(row)] = b.Width + b.Left + 100;
}

// FTastIndex is left as it was; only ButtonType marks the button as unused.
void Feature_Drawing::Place_Feature_Unused(const std::string& caption, Integer width, Integer position, Long colour) {
  Feature_Button b;
  b.Unused = true;
  // The line wraps when the button would end within 200 twips of the frame's width. For example,
  // with width 3000, cursor 2300 and button 600, 2900 > 2800, so the button goes 350 twips lower
  // at left 0.
  if (unused_left_ + width > sink_.Unused_Frame_Width() - 200) {
    unused_top_ += 350;
    unused_left_ = 0;
  }
  b.Left = sink_.Unused_Left_Base() + unused_left_;
  unused_left_ += width + 120;
  b.Top = unused_top_;
  b.Caption = caption;
  b.Width = width;
  b.Tag = position;
  b.BackColor = shown_colour(colour);
  FTypen().Item(position).ButtonType = 0;
  sink_.Add_Feature_Button(b);
}

void Feature_Drawing::place(Integer row, cls_Feature& f) {
  Place_Feature_Taste(row, f.Name(), width_of(f), f.FTypIndex, f.color());
}

void Feature_Drawing::place_unused(cls_Feature& f) {
  Place_Feature_Unused(f.Name(), width_of(f), f.FTypIndex, f.color());
}

// A CV number above 1024 carries a CV page, so such a feature is not drawn unless the project's
// decoder reports TR.
bool Feature_Drawing::hidden_cv(const cls_Feature& f) {
  return f.CV_Num > 1024 && !Akt_Project().CDecoder.TRDecoder_Aktiv();
}

void Feature_Drawing::Show_Feature(cls_Feature& f, Integer flag) {
  // The caption of CV 308 is rebuilt on every draw from bit 7 of CV 307, before the hidden check.
  if (f.CV_Num == 308) f.set_Name(Txt(180) + " " + ((Get_CV_Wert(307) & 128) == 0 ? Txt(174) : Txt(173)));
  if (hidden_cv(f)) return;
  // Rows come from the CVs. A result outside 0..29 (such as -1) draws nothing, even with flag -1.
  if (f.Active()) {
    const Integer row = f.CalcFTastIndex();
    if (row >= 0 && row <= 29) place(row, f);
  } else if (flag == -1) {
    place_unused(f);
  }
}

// This uses the row stored by the analysis, not the CVs. -1 draws nothing.
void Feature_Drawing::Show_Feature_Taste(cls_Feature& f) {
  if (f.FTastIndex >= 0 && f.FTastIndex <= 29) place(f.FTastIndex, f);
}

void Feature_Drawing::Show_Script_Feature(cls_Feature& f) {
  if (f.Active()) Show_Feature_Taste(f);
  else place_unused(f);
}

// CV 339 is the first row. The high nibble of CV 340 is the count minus one, and its low nibble is
// the first step. For example, 339=5 and 340=50 (0x32) give n=3, with steps 2..5 on rows 5..8.
// Only rows 1..28 and steps below 21 are drawn.
void Feature_Drawing::Show_Dieselstufe_Feature(cls_Feature& f) {
  if (!f.Active()) return;
  const Integer b = Get_CV_Wert(339);
  const Integer s = Get_CV_Wert(340);
  const Integer n = static_cast<Integer>((s & 240) / 16);
  for (Integer i = 0; i <= n; ++i) {
    const Integer row = static_cast<Integer>(b + i);
    const Integer step = static_cast<Integer>((s & 15) + i);
    if (row >= 1 && row <= 28 && step < 21)
      Place_Feature_Taste(row, f.Name() + std::to_string(step), static_cast<Integer>(width_of(f) + 200), f.FTypIndex,
                          f.color());
  }
}

// CV 835 is the number of sets, and CV 345 holds the first set's key. Set i goes i-1 rows below
// it, and set 1 gets no button. For example, with 3 sets from key 4, set 2 goes on row 5 and set 3
// on row 6.
void Feature_Drawing::Show_Set_Feature(cls_Feature& f) {
  if (!f.Active()) return;
  const Integer sets = Get_CV_Wert(835);
  const Integer first = Listindex_2_Taste(Get_CV_Wert(345));
  for (Integer i = 2; i <= sets; ++i) {
    const Integer row = static_cast<Integer>(first + i - 1);
    if (row >= 0 && row <= 28)
      Place_Feature_Taste(row, f.Name() + std::to_string(i), static_cast<Integer>(width_of(f) + 100), f.FTypIndex,
                          f.color());
  }
}

void Feature_Drawing::Show_Sound_Feature(cls_Feature& f) {
  cls_project& p = Akt_Project();
  // Sample_exists is checked first, so a missing sample number never reaches Sample().
  const bool user = p.Sample_exists(f.SampleNr) && p.Sample(f.SampleNr).Usersample;
  const Long colour = user ? std::stol(FTypen().color(16)) : f.color();
  if (f.Active()) {
    const Integer row = f.CalcFTastIndex();
    if (row >= 0 && row <= 29) Place_Feature_Taste(row, f.Name(), width_of(f), f.FTypIndex, colour);
  } else {
    Place_Feature_Unused(f.Name(), width_of(f), f.FTypIndex, colour);
  }
}

// The name comes from the first documentation item's first type, at the 0-based servo index, with
// the number shown 1-based. An empty text gives "Servo<n>", and otherwise "<text> an Servo<n>".
void Feature_Drawing::set_servo_name(cls_Feature& f) {
  const std::string s = std::to_string(f.FAIndex + 1);
  const std::string t = Akt_Project().FA_Doku().Item(1).Typ(1).Text(f.FAIndex);
  f.set_Name(t.empty() ? "Servo" + s : t + " an Servo" + s);
}

void Feature_Drawing::Show_Servo_Feature(cls_Feature& f) {
  if (hidden_cv(f)) return;
  set_servo_name(f);
  if (f.Active()) {
    const Integer row = f.CalcFTastIndex();
    if (row >= 0 && row <= 29) place(row, f);
  } else {
    place_unused(f);
  }
}

void Feature_Drawing::Show_Servo_LiRe_Feature(cls_Feature& f) {
  // Inactive or hidden servos are not renamed, and they are not drawn at all, not even in the
  // unused frame.
  if (hidden_cv(f) || !f.Active()) return;
  set_servo_name(f);
  const Integer v = f.CV_Wert();
  Integer left = 0;
  Integer right = 0;
  // For 101..111, the servo sits on adjacent rows: 105 gives rows 5 and 6. Other values spread
  // three rows apart: 115 gives rows 6 and 9.
  if (v >= 101 && v <= 111) {
    left = static_cast<Integer>(v - 100);
    right = static_cast<Integer>(v - 99);
  } else {
    left = static_cast<Integer>(v - 109);
    right = static_cast<Integer>(v - 106);
  }
  const auto width = static_cast<Integer>(width_of(f) + 200);
  Place_Feature_Taste(left, f.Name() + "-Li", width, f.FTypIndex, f.color());
  Place_Feature_Taste(right, f.Name() + "-Re", width, f.FTypIndex, f.color());
}

// Kinds 1 and 4 are drawn only when in force. Kinds 12 and 13 use their stored row. Kind 14 always
// goes in the unused frame. Kind 15 is skipped because Analyse_Features places it beforehand.
// Every other kind is drawn, or parked in the unused frame.
void Feature_Drawing::Draw_By_Kind(cls_Feature& f) {
  switch (f.Klasse) {
    case 1:
    case 4: Show_Feature(f, 0); break;
    case 2: Show_Servo_Feature(f); break;
    case 3: Show_Servo_LiRe_Feature(f); break;
    case 5: Show_Sound_Feature(f); break;
    case 6: Show_Set_Feature(f); break;
    case 9: Show_Dieselstufe_Feature(f); break;
    case 11: Show_Script_Feature(f); break;
    case 12:
    case 13: Show_Feature_Taste(f); break;
    case 14: place_unused(f); break;
    case 15: break;
    default: Show_Feature(f, -1); break;
  }
}
