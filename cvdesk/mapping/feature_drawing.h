#pragma once
// Drawing the features: every feature of FTypen that is in force becomes a button in the row of
// its key (rows 0..28 F0..F28, 29 MAN), the others that exist become buttons of the unused frame.
// The buttons go to a sink (the page's widgets, or a recorder in tests); this side decides their
// captions, widths, colours, places and tags, and writes FTastIndex and ButtonType back into the
// features. Measures are twips in the page's coordinates.

#include <array>
#include <string>

#include "common/platform/vb.h"

class cls_Feature;

struct Feature_Button {
  bool Unused = false;  // in the unused frame (cmd_unused), else on a key row (cmd_feature)
  Long Left = 0;
  Long Top = 0;
  Long Width = 0;
  std::string Caption;
  Long BackColor = 0;
  Integer Tag = 0;  // the feature's position in FTypen
};

class Feature_Button_Sink {
 public:
  virtual ~Feature_Button_Sink() = default;
  // Removes every feature button; the buttons added until Feature_Buttons_Drawn are the new
  // picture (a sink may keep a button that comes back unchanged).
  virtual void Remove_Feature_Buttons() = 0;
  virtual void Add_Feature_Button(const Feature_Button& button) = 0;
  virtual void Feature_Buttons_Drawn() {}
  virtual Long Unused_Frame_Width() const = 0;
  // Left of the unused frame's designed button, and the Top where its first line goes.
  virtual Long Unused_Left_Base() const = 0;
  virtual Long Unused_Top_Base() const = 0;
};

// Top of the buttons of row r.
constexpr Long Tasten_Zeile_Top(Integer r) { return 535 + 350 * static_cast<Long>(r); }
// Left of the first feature button of a row.
inline constexpr Long First_Feature_Left = 1480;

class Feature_Drawing {
 public:
  explicit Feature_Drawing(Feature_Button_Sink& sink) : sink_(sink) {}
  // Ends the picture begun by Clear_Feature_Buttons, also when a drawing rule failed.
  ~Feature_Drawing();
  Feature_Drawing(const Feature_Drawing&) = delete;
  Feature_Drawing& operator=(const Feature_Drawing&) = delete;

  // Removes all buttons and starts every row and the unused frame from their beginnings.
  void Clear_Feature_Buttons();
  void Place_Feature_Taste(Integer row, const std::string& caption, Integer width, Integer position, Long colour);
  void Place_Feature_Unused(const std::string& caption, Integer width, Integer position, Long colour);

  // Flag -1 puts a feature that is not in force into the unused frame, 0 leaves it out.
  void Show_Feature(cls_Feature& f, Integer flag);
  void Show_Feature_Taste(cls_Feature& f);
  void Show_Script_Feature(cls_Feature& f);
  void Show_Dieselstufe_Feature(cls_Feature& f);
  void Show_Set_Feature(cls_Feature& f);
  void Show_Sound_Feature(cls_Feature& f);
  void Show_Servo_Feature(cls_Feature& f);
  void Show_Servo_LiRe_Feature(cls_Feature& f);
  // The rule of the feature's kind (kind 15 draws nothing here: its own pass draws it).
  void Draw_By_Kind(cls_Feature& f);

  Long Row_Left(Integer row) const { return tasten_zeile_left_.at(static_cast<std::size_t>(row)); }

 private:
  void place(Integer row, cls_Feature& f);
  void place_unused(cls_Feature& f);
  // Indexed CVs (servos 5 to 8) exist only on TR decoders.
  static bool hidden_cv(const cls_Feature& f);
  static void set_servo_name(cls_Feature& f);

  Feature_Button_Sink& sink_;
  std::array<Long, 31> tasten_zeile_left_{};
  Long unused_left_ = 0;
  Long unused_top_ = 0;
  bool cleared_ = false;
};
