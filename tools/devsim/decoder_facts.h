#pragma once
// What the simulated decoders know of themselves, kept on the device side: the highest CV each
// reported type id answers to, and the CV image a new Weva accessory decoder leaves the factory
// with. The programs keep their own tables of the same facts; a test compares both sides.

#include <array>

namespace devsim {

// The highest CV a decoder of that type id answers to: 256 for the small function decoders, 1024
// for every other id (also ids outside 0..254).
int highest_cv_of_type(int type_id);

// The factory CVs of a Weva: ranges of CVs in their order, each with its value.
struct CvRange {
  int first;
  int last;
  int value;
};
extern const std::array<CvRange, 36> kWevaFactoryCvs;

}  // namespace devsim
