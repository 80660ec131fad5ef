#include "common/project/cls_ksq_header.h"

#include <stdexcept>

#include "common/platform/codepage.h"

namespace {

void put(std::vector<std::uint8_t>& b, std::size_t at, long long v, int width) {
  if (v < 0 || (width == 2 && v > 0xFFFF)) throw vb::OverflowError("header field out of range");
  for (int k = 0; k < width; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * (width - 1 - k)));
}

long long get(const std::vector<std::uint8_t>& b, std::size_t at, int width) {
  long long v = 0;
  for (int k = 0; k < width; ++k) v = v * 256 + (at + k < b.size() ? b[at + k] : 0);
  return v;
}

Long get32(const std::vector<std::uint8_t>& b, std::size_t at) { return vb::ToLong(get(b, at, 4)); }

}  // namespace

Byte cls_ksq_header::CRC(Integer i) const {
  if (i < 0 || i > 3) throw std::out_of_range("CRC index");
  return crc_[static_cast<std::size_t>(i)];
}

void cls_ksq_header::set_CRC(Integer i, Byte v) {
  if (i < 0 || i > 3) throw std::out_of_range("CRC index");
  crc_[static_cast<std::size_t>(i)] = v;
}

std::vector<std::uint8_t> cls_ksq_header::Get_Header() const {
  std::vector<std::uint8_t> b(Size, 0);
  const std::string k = cp1252::from_utf8(Kennung);
  if (k.size() > 0) b[0] = static_cast<std::uint8_t>(k[0]);
  if (k.size() > 1) b[1] = static_cast<std::uint8_t>(k[1]);
  put(b, 2, Decoderklasse, 2);
  b[4] = Decodertyp;
  put(b, 5, Flash_Start, 4);
  put(b, 9, Flash_Len, 4);
  put(b, 13, Eprom_Adress, 4);
  put(b, 17, CV_Anzahl, 2);
  for (std::size_t i = 0; i < 4; ++i) b[24 + i] = crc_[i];
  put(b, 28, Zeiger_Samplenamen, 4);
  put(b, 32, Anzahl_Samplenamen, 2);
  put(b, 34, Author_Name_Adress, 4);
  put(b, 38, Author_Mail_Adress, 4);
  put(b, 46, Zeiger_Next, 2);
  put(b, 48, Zeiger_Scriptnamen, 4);
  put(b, 52, Anzahl_Scriptnamen, 2);
  put(b, 54, Zeiger_FAnamen, 4);
  put(b, 58, Anzahl_FAnamen, 2);
  put(b, 60, Zeiger_Setnamen, 4);
  put(b, 64, Anzahl_Setnamen, 2);
  put(b, 66, Zeiger_SMnamen, 4);
  put(b, 70, Anzahl_SMnamen, 2);
  put(b, 72, Zeiger_FTnamen, 4);
  put(b, 76, Anzahl_FTnamen, 2);
  put(b, 78, Zeiger_Doku, 4);
  put(b, 82, Doku_Len, 4);
  return b;
}

void cls_ksq_header::Read_Header(const std::vector<std::uint8_t>& f) {
  std::string k;
  k.push_back(static_cast<char>(f.size() > 0 ? f[0] : 0));
  k.push_back(static_cast<char>(f.size() > 1 ? f[1] : 0));
  Kennung = cp1252::to_utf8(k);
  Decoderklasse = static_cast<Long>(get(f, 2, 2));
  Decodertyp = static_cast<Byte>(get(f, 4, 1));
  Flash_Start = get32(f, 5);
  Flash_Len = get32(f, 9);
  Eprom_Adress = get32(f, 13);
  CV_Anzahl = vb::ToInteger(get(f, 17, 2));
  for (std::size_t i = 0; i < 4; ++i) crc_[i] = static_cast<Byte>(get(f, 24 + i, 1));
  Zeiger_Samplenamen = get32(f, 28);
  Anzahl_Samplenamen = static_cast<Long>(get(f, 32, 2));
  Author_Name_Adress = get32(f, 34);
  Author_Mail_Adress = get32(f, 38);
  Zeiger_Next = static_cast<Long>(get(f, 46, 2));
  Zeiger_Scriptnamen = get32(f, 48);
  Anzahl_Scriptnamen = static_cast<Long>(get(f, 52, 2));
  Zeiger_FAnamen = get32(f, 54);
  Anzahl_FAnamen = static_cast<Long>(get(f, 58, 2));
  Zeiger_Setnamen = get32(f, 60);
  Anzahl_Setnamen = static_cast<Long>(get(f, 64, 2));
  Zeiger_SMnamen = get32(f, 66);
  Anzahl_SMnamen = static_cast<Long>(get(f, 70, 2));
  Zeiger_FTnamen = get32(f, 72);
  Anzahl_FTnamen = static_cast<Long>(get(f, 76, 2));
  Zeiger_Doku = get32(f, 78);
  Doku_Len = get32(f, 82);
}
