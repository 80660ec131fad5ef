#pragma once
// Type IDs of the simulated decoders the link tests identify.

constexpr int kTypeTR = 5;      // line TR, 1024 CVs
constexpr int kTypeTQ = 160;    // line TQ, 1024 CVs
constexpr int kType256 = 171;   // an older model with 256 CVs
