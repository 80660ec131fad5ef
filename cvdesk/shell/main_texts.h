#pragma once
// The main window's captions as tables: which control shows which text-table rows, the names of
// the function outputs and keys, and the entries of the volume lists. The window applies them
// (Apply_Main_Texts); nothing here touches a widget.

#include <array>
#include <string>
#include <vector>

namespace main_texts {

// One piece of a caption: a text-table row in the current language, or a fixed text.
struct Part {
  int row = -1;  // -1: the fixed text
  const char* fixed = "";
};

// The caption of one control (an element of a control array when index is 0 or more).
struct Caption {
  const char* control;
  int index;  // -1: not an array element
  std::vector<Part> parts;
};

// The control's object name: "name", or "name(i)" for element i of a control array.
std::string Object_Name(const char* control, int index);
// The caption in the current language.
std::string Text(const Caption& c);

// Menu entries, in the order they are set.
const std::vector<Caption>& Menu_Captions();
// Pages of the tab control (its object name SSTab1 with the page as index). Page 5 is not among
// them: the sound pages caption it.
const std::vector<Caption>& Tab_Captions();
// Frames, labels, check boxes, option buttons and buttons of the pages.
const std::vector<Caption>& Control_Captions();
// The four legend buttons of the features page (index 0..3).
const std::array<Part, 4>& Legend_Captions();

// Names of the function outputs 0..23: "-", "FA0v", "FA0r", "FA1".."FA13", "Event 1".."Event 8".
std::array<std::string, 24> Output_Names();
// Names of the function keys 0..29: "F0".."F28", "MAN".
std::array<std::string, 30> Key_Names();
// The ten entries of a volume list: "-0 dB", "-3 dB", .. "-27 dB".
std::array<std::string, 10> Volume_Entries();

}  // namespace main_texts
