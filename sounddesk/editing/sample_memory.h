#pragma once
// What the samples take in the decoder's flash. Flash types 1 and 2 (2 and 4 MiB) hold one byte
// per sample point, a 44.1 kHz 16-bit sample at half its rate; flash type 3 (16 MiB) keeps the
// sample's own width. The flash sizes themselves are the package's Get_Flash_Size.

#include "common/platform/vb.h"
#include "common/project/Module_ksq.h"

namespace sounddesk {

// Bytes sample n (0..259) of Samples takes under the project decoder's flash type.
Long Sample_Memory_Size(Integer n);
// The same for a sample of SIZE points, RES bits and rate code SR under a flash type.
Long Sample_Memory_Size(Long size, Long res, Long sr, Long flash_type);

}  // namespace sounddesk
