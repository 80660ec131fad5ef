#pragma once
// Reading a KSJ file into sounddesk's cleared project model, in two passes over the items: the
// first takes what the others depend on (loco sets, sound sets in use, flash type, template), the
// second every record. Files of every earlier writer and cvdesk's export are read; what does not
// fit its place is dropped key by key, or record by record where the record's own number does not
// fit, and named in the result; a file that ends early keeps what was read.

#include <string>
#include <vector>

#include "common/platform/vb.h"

namespace ksj { class Reader; }

namespace sounddesk {

// What the reading hands to the finishing steps.
struct Ksj_Read_Result {
  bool new_format = false;      // "Version" 1.23.00 or later: loco-set numbers are set numbers
  bool address_given = false;   // an "Adresse" record named "LOKADR"
  Integer keep_address = 0;     // its "LASSEN"
  Integer steam_sets = 0;       // "DSet" and "DiSet" records met
  Integer diesel_sets = 0;
  // The flash type the "Decodertyp" record named. Without the record, or unless it is 1 to 3,
  // the project took a new project's type 3 before its CVs were read.
  bool decoder_type_given = false;
  Long decoder_type = 0;
  // The values and records that were not taken as read: no number their field can hold (beyond 16
  // or 32 bits, or no number at all), a number outside their field's range, a record without its
  // number or loco set. In file order: the record (a sample by its path) and the line naming the
  // key, the value and what became of it.
  struct Unread {
    std::string record;
    std::string line;
  };
  std::vector<Unread> unread;
};

// Both passes over r into the model that Clear_Project left.
Ksj_Read_Result Read_Ksj(ksj::Reader& r);

// Makes the loco set that a record's "LOK" names current: a set number with new_format, else a
// combined index (0..31 → 1..32, 32..63 → 101..132). False, and nothing changed or created, when
// no such loco set exists.
bool Select_Record_Lokset(Integer number, bool new_format);

// A sample's folder as read from a file: "\" becomes "/". Empty when the folder would leave the
// project folder (a root, a drive, "..").
bool Safe_Sample_Folder(std::string& pfad);
// A file name without folder separators.
bool Safe_Sample_Name(const std::string& name);

}  // namespace sounddesk
