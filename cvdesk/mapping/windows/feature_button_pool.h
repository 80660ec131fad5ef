#pragma once
// The buttons of one feature control array (cmd_feature or cmd_unused) as the drawing runs use
// them. A drawing run begins, adds its buttons in drawing order and ends. A button that the last
// picture showed with the same caption, width and colour in the same container serves again and is
// only moved; a new look takes a hidden button or a new element; what the run did not need is
// hidden at its end. Element 0 is the designed button and never shows a feature; elements keep the
// number they were made with, and drawing position i (1-based) is reached through At(i).
//
// A button lies in the container the page gives for its place (the key rows hold their buttons in a
// strip each, so that painting one row never weighs the masks of all the others).

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cvdesk/mapping/feature_drawing.h"

class CrystalButton;

// Height of a feature button, twips.
inline constexpr Long Feature_Button_Height = 285;

// The widget a button at a place lies in, and that widget's Left and Top in the page's twips.
struct Feature_Container {
  QWidget* widget = nullptr;
  Long Left = 0;
  Long Top = 0;
};

class Feature_Button_Pool {
 public:
  // make(n) creates element n of the array (hidden); container_of gives the container of a place.
  Feature_Button_Pool(std::function<CrystalButton*(int)> make,
                      std::function<Feature_Container(const Feature_Button&)> container_of);

  void Begin();
  CrystalButton* Add(const Feature_Button& placed);
  void End();

  int Count() const { return static_cast<int>(order_.size()); }
  // Drawing position 1..Count, or 0 for the designed element; null otherwise.
  CrystalButton* At(int i) const;
  Feature_Button Placed(int i) const;
  // The button of this run with that object name, or null.
  CrystalButton* Find(const QString& name) const;

 private:
  struct Entry {
    CrystalButton* button = nullptr;
    Feature_Button placed;
    bool shown = false;
  };
  std::string look_of(const Feature_Button& b) const;
  int take_free();

  std::function<CrystalButton*(int)> make_;
  std::function<Feature_Container(const Feature_Button&)> container_of_;
  std::vector<Entry> entries_;
  std::vector<int> order_;
  std::unordered_multimap<std::string, int> reusable_;
  std::vector<int> free_;
};
