/*
 * Computes the flash bytes a sample takes from its point count, bit width, rate code and the
 * decoder's flash type, either from given values or from a sample record of the current project.
 */
#include "sounddesk/editing/sample_memory.h"

#include "common/project/cls_project.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

Long Sample_Memory_Size(Long size, Long res, Long sr, Long flash_type) {
  double bytes = 0;
  // For example, 1000 points at 16 bits take 2000 bytes on flash type 3, 1000 bytes on types 1 and
  // 2, and 500 there at rate code 3.
  if (flash_type >= 3 || res != 16) bytes = static_cast<double>(size) * static_cast<double>(res) / 8.0;
  else bytes = sr == 3 ? static_cast<double>(size) / 2.0 : static_cast<double>(size);
  return static_cast<Long>(vb::RoundHalfEven(bytes));
}

Long Sample_Memory_Size(Integer n) {
  const Sample_Rec& s = ctx().Samples.at(static_cast<std::size_t>(n));
  return Sample_Memory_Size(s.SIZE, s.RES, s.SR, Akt_Project().CDecoder.Flashtyp());
}

}  // namespace sounddesk
