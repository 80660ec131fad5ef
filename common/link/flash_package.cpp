/*
 * Reads a whole package file into memory and, when the file is long enough, parses its header into
 * the public fields. The fit checks then compare those offsets with the bytes held, before
 * CV_Entry reads 3-byte entries. Close resets every field, and Open calls it first.
 */
#include "common/link/flash_package.h"

#include "common/platform/safe_file.h"
#include "common/project/cls_ksq_header.h"

namespace devlink {

bool LoadPackage::Open(const std::string& path) {
  Close();
  auto data = safe_file::read_all(path);
  if (!data) return false;
  bytes_.assign(data->begin(), data->end());
  open_ = true;
  // A short file still opens: Open returns true while Header_Ok stays false.
  if (bytes_.size() < cls_ksq_header::Size) return true;  // header_ok_ stays false
  try {
    cls_ksq_header h;
    h.Read_Header(bytes_);
    Klasse_Low = static_cast<Byte>(h.Decoderklasse & 0xFF);
    Flash_Start = h.Flash_Start;
    Flash_Len = h.Flash_Len;
    Eprom_Adress = h.Eprom_Adress;
    CV_Anzahl = h.CV_Anzahl;
    header_ok_ = true;
  } catch (const vb::OverflowError&) {
    header_ok_ = false;
  }
  return true;
}

void LoadPackage::Close() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  open_ = false;
  header_ok_ = false;
  Klasse_Low = 0;
  Flash_Start = Flash_Len = Eprom_Adress = CV_Anzahl = 0;
}

bool LoadPackage::Image_Fits() const {
  if (!header_ok_) return false;
  // Summed as long long so a large start plus length cannot overflow; start 100 with length 400
  // needs at least 500 bytes.
  long long end = static_cast<long long>(Flash_Start) + Flash_Len;
  return Flash_Start >= 0 && Flash_Len >= 0 && end <= static_cast<long long>(bytes_.size());
}

bool LoadPackage::CV_List_Fits() const {
  if (!header_ok_) return false;
  if (CV_Anzahl == 0) return true;
  // An empty list fits whatever its offset; 10 entries at offset 200 need at least 230 bytes.
  long long end = static_cast<long long>(Eprom_Adress) + 3LL * CV_Anzahl;
  return Eprom_Adress >= 0 && CV_Anzahl > 0 && end <= static_cast<long long>(bytes_.size());
}

LoadPackage::CvEntry LoadPackage::CV_Entry(long i) const {
  std::size_t at = static_cast<std::size_t>(Eprom_Adress) + 3 * static_cast<std::size_t>(i);
  CvEntry e{};
  e.Address = static_cast<Integer>(bytes_[at] * 256 + bytes_[at + 1]);
  e.Value = bytes_[at + 2];
  return e;
}

}  // namespace devlink
