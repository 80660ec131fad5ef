#pragma once
// The CV-set block of a sound image and the images of the non-sound TL line.
//
// The CV-set block is one MessagePack document: a map from [ResCV, Nummer] to a map from
// [PageHi, PageLo] to binary (offset, value) pairs; the pair (c, v) of page (a, b) is CV
// a x 65536 + b x 256 + c + 1. ResCV 8 with Nummer 8 is the decoder's own set, ResCV 265 (or 8
// with Nummer 10 and more) a loco set of number Nummer.
//
// A TL image starts with a top-level map whose "main" entry says a contents map follows it; the
// contents map's "dcc" entry is the image address of the CV-set block.
//
// The functions work on the current project (common_ctx().AktProject), which the CV model uses.

#include <cstdint>
#include <vector>

#include "common/platform/vb.h"

class cls_project;

// Identifiers of TL documents, compared as numbers.
inline constexpr Long TL_Ident_ext = 0x00657874;
inline constexpr Long TL_Ident_main = 0x6D61696E;
inline constexpr Long TL_Ident_dcc = 0x00646363;

// Reads the CV-set block at data[position] into the project: loco sets are fetched or created,
// their values stored as loco-specific values, the decoder's own set goes to the project's CV
// values; every value is also kept as read (the base set's in Package_CVs, a loco set's in its
// Package_Values). Any error ends the reading quietly; what was stored until then stays. AktLokset
// is left at the loco set of the last set read (none after the decoder's own set). The numbers of
// the plain CV sets it leaves out (below 10, other than the decoder's 8) go to not_taken, each once
// in the order read.
void Read_CVSet_Block(cls_project& p, const std::vector<std::uint8_t>& data, Long position,
                      std::vector<Long>* not_taken = nullptr);

// The CV-set block of the project's CV table and loco sets, with the values read at numbers the
// table does not define. AktLokset is changed on the way; the caller restores it. No loco sets, or
// a block above 32767 bytes, is an error.
std::vector<std::uint8_t> Make_CVSet_Block(cls_project& p);

// The loco set an empty project works on.
inline constexpr Integer kEmpty_Project_Lokset = 201;

// Takes a TL image: Flashdata := data, flash type 4, then the CV-set block that "dcc" names.
// False when there is no "main" entry above 0 or no "dcc" entry. A top-level or contents map that
// cannot be parsed is an error to the caller. Afterwards there is a current loco set: the last
// one read, else the first of the project, else the empty project's (created). The numbers of the
// sets it does not take go to not_taken (as Read_CVSet_Block gives them).
bool Load_TLProject_from_Flashdata(cls_project& p, std::vector<std::uint8_t> data,
                                   std::vector<Long>* not_taken = nullptr);
