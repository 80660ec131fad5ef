/*
 * Converts the package header between its fields and its 86 bytes. Get_Header writes the
 * identifier, decoder type, CV count and check bytes one at a time, then every entry of
 * Number_Fields big-endian. Read_Header reads the same offsets back and takes bytes missing from
 * short input as zero. Number_Fields is the one offset list both directions share, so an entry
 * added there is written and read alike.
 */
#include "common/project/cls_ksq_header.h"

#include <stdexcept>

#include "common/platform/codepage.h"

namespace {

// Stores v big-endian, most significant byte first: 0x1234 at width 2 gives 0x12, 0x34. The range
// check runs before any byte is written. Only width 2 has an upper bound; at width 4 only a
// negative value is refused.
void header_put(std::vector<std::uint8_t>& b, std::size_t at, long long v, int width) {
  if (v < 0 || (width == 2 && v > 0xFFFF)) throw vb::OverflowError("header field out of range");
  for (int k = 0; k < width; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * (width - 1 - k)));
}

// Accumulates big-endian, and any byte at or past the end of b counts as 0. For example, bytes 01
// 02 at width 2 give 258, and a header cut off before at gives 0.
long long get(const std::vector<std::uint8_t>& b, std::size_t at, int width) {
  long long v = 0;
  for (int k = 0; k < width; ++k) v = v * 256 + (at + k < b.size() ? b[at + k] : 0);
  return v;
}

// vb::ToLong turns a value of 2^31 or more into the vb::OverflowError that Read_Header promises.
Long get32(const std::vector<std::uint8_t>& b, std::size_t at) { return vb::ToLong(get(b, at, 4)); }

// The 32-bit and 16-bit number fields at their offsets (the others are handled one by one).
struct Field {
  std::size_t at;
  int width;
  Long cls_ksq_header::*member;
};
constexpr Field Number_Fields[] = {
    {2, 2, &cls_ksq_header::Decoderklasse},       {5, 4, &cls_ksq_header::Flash_Start},
    {9, 4, &cls_ksq_header::Flash_Len},           {13, 4, &cls_ksq_header::Eprom_Adress},
    {28, 4, &cls_ksq_header::Zeiger_Samplenamen}, {32, 2, &cls_ksq_header::Anzahl_Samplenamen},
    {34, 4, &cls_ksq_header::Author_Name_Adress}, {38, 4, &cls_ksq_header::Author_Mail_Adress},
    {46, 2, &cls_ksq_header::Zeiger_Next},        {48, 4, &cls_ksq_header::Zeiger_Scriptnamen},
    {52, 2, &cls_ksq_header::Anzahl_Scriptnamen}, {54, 4, &cls_ksq_header::Zeiger_FAnamen},
    {58, 2, &cls_ksq_header::Anzahl_FAnamen},     {60, 4, &cls_ksq_header::Zeiger_Setnamen},
    {64, 2, &cls_ksq_header::Anzahl_Setnamen},    {66, 4, &cls_ksq_header::Zeiger_SMnamen},
    {70, 2, &cls_ksq_header::Anzahl_SMnamen},     {72, 4, &cls_ksq_header::Zeiger_FTnamen},
    {76, 2, &cls_ksq_header::Anzahl_FTnamen},     {78, 4, &cls_ksq_header::Zeiger_Doku},
    {82, 4, &cls_ksq_header::Doku_Len},
};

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
  // Only the first two Windows-1252 bytes of the identifier are stored. A shorter identifier
  // leaves zeros in the slots it does not fill.
  if (k.size() > 0) b[0] = static_cast<std::uint8_t>(k[0]);
  if (k.size() > 1) b[1] = static_cast<std::uint8_t>(k[1]);
  b[4] = Decodertyp;
  header_put(b, 17, CV_Anzahl, 2);
  for (std::size_t i = 0; i < 4; ++i) b[24 + i] = crc_[i];
  // The table fields come after the fields set one by one. Their offsets do not overlap those
  // fields, so the order of the writes does not matter.
  for (const Field& f : Number_Fields) header_put(b, f.at, this->*f.member, f.width);
  return b;
}

void cls_ksq_header::Read_Header(const std::vector<std::uint8_t>& f) {
  std::string k;
  k.push_back(static_cast<char>(f.size() > 0 ? f[0] : 0));
  k.push_back(static_cast<char>(f.size() > 1 ? f[1] : 0));
  Kennung = cp1252::to_utf8(k);
  Decodertyp = static_cast<Byte>(get(f, 4, 1));
  // vb::ToInteger makes a CV count above 32767 an overflow, although the field holds up to 65535.
  CV_Anzahl = vb::ToInteger(get(f, 17, 2));
  for (std::size_t i = 0; i < 4; ++i) crc_[i] = static_cast<Byte>(get(f, 24 + i, 1));
  // Two-byte fields always fit a Long and are cast directly. Four-byte fields go through get32 and
  // its overflow check.
  for (const Field& fd : Number_Fields) this->*fd.member = fd.width == 4 ? get32(f, fd.at) : static_cast<Long>(get(f, fd.at, 2));
}
