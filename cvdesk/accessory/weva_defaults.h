#pragma once
// The CV image of a new Weva accessory decoder: ranges of CVs in their order with their default
// value. The configurator's image and the simulated decoder both start from it.

#include <array>

namespace weva {

struct Default_Range {
  int first;
  int last;
  int value;
};

inline constexpr std::array<Default_Range, 36> kDefaults = {{
    {1, 1, 3},       {2, 2, 0},       {3, 6, 1},       {9, 9, 0},       {28, 28, 3},     {29, 29, 136},
    {33, 34, 10},    {35, 35, 0},     {36, 36, 10},    {37, 38, 0},     {39, 39, 255},   {40, 40, 0},
    {43, 44, 0},     {45, 45, 255},   {47, 48, 0},     {66, 66, 4},     {67, 67, 0},     {68, 68, 5},
    {69, 73, 0},     {74, 74, 63},    {75, 75, 0},     {128, 143, 255}, {144, 146, 0},   {147, 147, 4},
    {148, 148, 1},   {149, 149, 4},   {150, 150, 68},  {151, 151, 2},   {152, 152, 34},  {153, 153, 80},
    {154, 157, 0},   {158, 158, 5},   {159, 159, 10},  {160, 160, 6},   {161, 245, 0},   {257, 288, 0},
}};

}  // namespace weva
