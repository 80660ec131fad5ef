#pragma once
// Lays the current project out as a classic sound image: sample table, directory, project name,
// CV block, CV-set block, steam, diesel, loco-set and switch-gear records, sample event table,
// script block, samples (converted to 8 bit at 22.05 kHz for the TQ line), mfx and cab display
// blocks. The image is built in one buffer of 16 MiB reserved at the start and cut once at the end.
//
// The build works on the side: sample addresses and converted sample data, the directory, the
// header values, the set records and Flashdata change only when the whole image was built. The
// current loco set is the same before and after, whether the build succeeded or not.

#include <cstdint>
#include <vector>

#include "common/platform/vb.h"

class cls_project;
class cls_ksq_header;

// Largest image the layout can hold.
inline constexpr Long Max_Image_Len = 16777216;

// Builds the image of p (the current project) for a package that holds it at flash_start and
// returns it (the project's new Flashdata). On success the header gets Decoderklasse, Flash_Start
// and Flash_Len. Errors (a 17th script, an address that outgrows its field, a text above 255
// characters, a value outside a byte, the buffer overflowing) are thrown as a package_part_error
// that names the part being laid out, and leave the project as it was.
const std::vector<std::uint8_t>& Get_Flashdata(cls_project& p, cls_ksq_header& header, Long flash_start);

// Runs every check of Get_Flashdata on p without laying out any sample data and without changing
// p; throws what Get_Flashdata would throw, else returns the image length, taking samples that
// the TQ line converts to 8 bit at their 8-bit length (the most they can take).
Long Check_Flashdata(cls_project& p);
