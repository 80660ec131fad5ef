#pragma once
// The TL export: all CV sets of the database, and the scripts of the sets that have scripts, as
// one KSQ container for the line-TL decoders. The container is a 128-byte header ("TL" for the oem
// form, "NX" for the user form) followed by a MessagePack image; every address in the image counts
// from the image's first byte. The oem image starts with an index map ("main" the contents map,
// "ext" the image length rounded up to 4096); the contents map names the CV-set block ("dcc") and,
// when scripts exist, the script map ("scr") followed by the script blocks.

#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/vb.h"
#include "common/project/cls_wr_msgpack.h"

class cls_Sets_Coll;

namespace setdesk {

class cls_Script_Sets;

class cls_TL_project {
 public:
  Long Typ = 0;  // 0 oem, 1 user
  cls_wr_msgpack MainExtIndex;
  cls_wr_msgpack Contents;
  cls_wr_msgpack Script_sets;

  void Set_DCC_Set(const cls_Sets_Coll& sets);
  void Set_Script_Set(cls_Script_Sets& script_sets);
  std::vector<std::uint8_t> Get_Array();

 private:
  cls_wr_msgpack Dcc_sets;
  cls_Script_Sets* Akt_Script_Sets = nullptr;
};

class cls_KSQ_TL {
 public:
  // The whole file: header and image.
  static std::vector<std::uint8_t> KSQ_Bytes(cls_TL_project& project);
  // Writes the file; the old file stays unless the new one is complete. Empty: written, else why not.
  std::string Write_KSQ(const std::string& file_name, cls_TL_project& project);

 private:
  Long Image_Len = 0;
  Long Data_Start = 128;
};

// What keeps a database from being exported (empty when it can be): a set with scripts numbered
// outside 0..255, a CV outside 1..1024, more sets, pages of a set or CVs of a page than the image's
// maps and binaries count, more scripts than a script block holds, a script command or parameter
// outside 0..255. Reasons are German, as setdesk speaks, and name the set.
std::string TL_Export_Refusal(const cls_Sets_Coll& sets, const cls_Script_Sets& script_sets);

// Collects the database's sets and scripts and writes the file; a failure shows a message naming
// the file and the reason and leaves any old file as it was. True when written.
bool Export_TL_Project(Long typ, const std::string& file_name);

}  // namespace setdesk
