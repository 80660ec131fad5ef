#pragma once
// sounddesk's decoder line: flash types 1 and 2 select the TQ table, 3 the TR table, any other value
// is only stored. Switching the line adjusts CV flags, copies the keys F20..F28 of the first loco
// set into the others (TQ to TR) or takes loco-specific values back from the first loco set (TR to
// TQ); every switch, also to the line in use, reads the help texts again and marks the project
// modified.

#include <optional>
#include <string>
#include <vector>

#include "common/cv/cls_Decoder.h"

class cls_CV_coll;

namespace sounddesk {

class Sounddesk_Decoder_Rules : public Decoder_Rules {
 public:
  std::optional<bool> Line_Of(Long flashtyp) const override;
  void Switch_Table(cls_Decoder& decoder, bool old_tr, bool tr) override;
  bool Help_Texts_With_Table() const override { return false; }
};

// Reads both definition files into scratch tables and compares the reset values of the CVs both
// define. Reports nothing and changes nothing; returns the numbers whose reset values differ.
std::vector<Long> Compare_Default_Values();

}  // namespace sounddesk
