#pragma once
// The package file a load reads: its header (through the package header's layout), its flash
// image and its CV list. The whole file is read when it is opened and kept until it is closed
// (the loading window's "file 1"). The header's offsets and counts are checked against the file
// size before anything is sent, so a damaged package never sends bytes the file does not hold.

#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/vb.h"

namespace devlink {

class LoadPackage {
 public:
  // Reads the file; false when it cannot be read. Replaces a package that was open.
  bool Open(const std::string& path);
  void Close();
  bool Is_Open() const { return open_; }

  // Header fields (valid once Open succeeded and Header_Ok() holds).
  Byte Klasse_Low = 0;       // header byte 3: 2 marks a 16-bit project
  Long Flash_Start = 0;      // file offset of the image
  Long Flash_Len = 0;        // its length
  Long Eprom_Adress = 0;     // file offset of the CV list
  Long CV_Anzahl = 0;        // its number of 3-byte entries

  // The file holds a whole header whose numbers are in range.
  bool Header_Ok() const { return header_ok_; }
  // The image and the CV list lie inside the file.
  bool Image_Fits() const;
  bool CV_List_Fits() const;

  struct CvEntry {
    Integer Address;  // CV number - 1
    Byte Value;
  };
  // Entry i (0-based) of the CV list; only valid while CV_List_Fits().
  CvEntry CV_Entry(long i) const;

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  long Size() const { return static_cast<long>(bytes_.size()); }

 private:
  std::vector<std::uint8_t> bytes_;
  bool open_ = false;
  bool header_ok_ = false;
};

}  // namespace devlink
