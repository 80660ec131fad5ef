#pragma once
// The 86-byte header of a KSQ package: where the image, the CV list and the sections stand, and
// the values carried unchanged from the package that was read (identifier, decoder type, the four
// check bytes, Zeiger_Next). Multi-byte numbers are big-endian.
//
//   0 Kennung (2 chars)  2 Decoderklasse u16  4 Decodertyp u8  5 Flash_Start u32  9 Flash_Len u32
//  13 Eprom_Adress u32  17 CV_Anzahl u16  24 CRC 4 bytes  28 Zeiger_Samplenamen u32
//  32 Anzahl_Samplenamen u16  34 Author_Name_Adress u32  38 Author_Mail_Adress u32
//  46 Zeiger_Next u16  48/52 script names  54/58 function-output names  60/64 set names
//  66/70 mapping-group names  72/76 function-key names (u32 pointer, u16 count)
//  78 Zeiger_Doku u32  82 Doku_Len u32

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class cls_ksq_header {
 public:
  static constexpr std::size_t Size = 86;

  std::string Kennung;  // two characters; "TL" marks an image of the non-sound line
  Long Decoderklasse = 0;
  Byte Decodertyp = 0;
  Long Flash_Start = 0;
  Long Flash_Len = 0;
  Long Eprom_Adress = 0;
  Integer CV_Anzahl = 0;
  Long Author_Name_Adress = 0;
  Long Author_Mail_Adress = 0;
  Long Zeiger_Samplenamen = 0;
  Long Anzahl_Samplenamen = 0;
  Long Zeiger_Next = 0;
  Long Zeiger_Scriptnamen = 0;
  Long Anzahl_Scriptnamen = 0;
  Long Zeiger_FAnamen = 0;
  Long Anzahl_FAnamen = 0;
  Long Zeiger_Setnamen = 0;
  Long Anzahl_Setnamen = 0;
  Long Zeiger_SMnamen = 0;
  Long Anzahl_SMnamen = 0;
  Long Zeiger_FTnamen = 0;
  Long Anzahl_FTnamen = 0;
  Long Zeiger_Doku = 0;
  Long Doku_Len = 0;

  Byte CRC(Integer i) const;  // i 0..3; another i throws std::out_of_range
  void set_CRC(Integer i, Byte v);

  // The header bytes 0..85. A 16-bit field above 65535, or a negative value, is a
  // vb::OverflowError.
  std::vector<std::uint8_t> Get_Header() const;
  // Takes every field from the first 86 bytes of a package (shorter input reads as zeros). A
  // 32-bit field of 2^31 or more, or a CV count above 32767, is a vb::OverflowError.
  void Read_Header(const std::vector<std::uint8_t>& file);

 private:
  std::array<Byte, 4> crc_{};
};
