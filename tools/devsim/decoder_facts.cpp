/*
 * Answers on the device side how far a type id's CVs reach, by a linear search of a fixed id list,
 * and holds the Weva factory CV image as ordered ranges that a test compares with the programs'
 * own tables.
 */
#include "tools/devsim/decoder_facts.h"

#include <algorithm>

namespace devsim {

namespace {
// The function decoders with 256 CVs.
constexpr std::array<int, 30> kTypesWith256Cvs = {171, 179, 183, 184, 187, 188, 194, 195, 196, 199,
                                                  200, 201, 206, 207, 211, 212, 213, 218, 219, 220,
                                                  223, 226, 228, 232, 233, 234, 235, 236, 238, 242};
}  // namespace

// Any id not in the list, negative ids and ids above 254 included, falls to 1024; e.g. 171 gives
// 256 and 172 gives 1024.
int highest_cv_of_type(int type_id) {
  return std::find(kTypesWith256Cvs.begin(), kTypesWith256Cvs.end(), type_id) != kTypesWith256Cvs.end() ? 256 : 1024;
}

// Each entry sets every CV from first to last inclusive to value, e.g. {3, 6, 1} sets CVs 3, 4, 5
// and 6 to 1.
const std::array<CvRange, 36> kWevaFactoryCvs = {{
    {1, 1, 3},       {2, 2, 0},       {3, 6, 1},       {9, 9, 0},       {28, 28, 3},     {29, 29, 136},
    {33, 34, 10},    {35, 35, 0},     {36, 36, 10},    {37, 38, 0},     {39, 39, 255},   {40, 40, 0},
    {43, 44, 0},     {45, 45, 255},   {47, 48, 0},     {66, 66, 4},     {67, 67, 0},     {68, 68, 5},
    {69, 73, 0},     {74, 74, 63},    {75, 75, 0},     {128, 143, 255}, {144, 146, 0},   {147, 147, 4},
    {148, 148, 1},   {149, 149, 4},   {150, 150, 68},  {151, 151, 2},   {152, 152, 34},  {153, 153, 80},
    {154, 157, 0},   {158, 158, 5},   {159, 159, 10},  {160, 160, 6},   {161, 245, 0},   {257, 288, 0},
}};

}  // namespace devsim
