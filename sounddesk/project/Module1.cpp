/*
 * Converts between sounddesk's numeric encodings and reads values from a WAV image the caller
 * holds, raising vb::OverflowError where a result would not fit its type. The byte readers share
 * offset_of, which turns 1-based positions into offsets. It moves positions of 0 or below past the
 * end, so they read like bytes beyond the file.
 */
#include "sounddesk/project/Module1.h"

#include "common/cv/bit_helpers.h"
#include "common/platform/codepage.h"
#include "common/project/Mod_Sound.h"
#include "common/project/Module_ksq.h"
#include "sounddesk/project/sound_elements.h"

namespace sounddesk {

Integer Abl_Index_To_Art(Integer k) {
  static constexpr Integer kFirst[] = {128, 130, 133, 132, 129, 131, 134};
  const std::size_t i = Checked_Index(k, 0, 15, "sequence sound");
  // The first seven sequence sounds use a fixed type order; k from 7 to 15 maps straight to 128 +
  // k, so k 9 gives 137.
  return i < 7 ? kFirst[i] : static_cast<Integer>(128 + k);
}

Integer Servo_Code_to_Index(Byte code) { return ::Servo_Code_to_Index(code, kSounddeskServoRows); }
Byte Servo_Index_to_Code(Integer index) { return ::Servo_Index_to_Code(index, kSounddeskServoRows); }

Integer Build_Output_Byte(Integer output, Integer upper) { return Calc_Output_Code(output, upper); }

namespace {
Byte to_byte(Long v) {
  if (v < 0 || v > 255) throw vb::OverflowError("byte value " + std::to_string(v));
  return static_cast<Byte>(v);
}
// 0-based offset of a 1-based position; positions before the file read beyond it.
std::size_t offset_of(std::span<const std::uint8_t> file, Long pos) {
  // Position 0 or below maps to file.size() instead of wrapping to a huge unsigned offset.
  return pos >= 1 ? static_cast<std::size_t>(pos - 1) : file.size();
}
}  // namespace

// FloorDiv gives a negative quotient for a negative v, which to_byte rejects; 16777216 gives 256
// and fails too. For example, 70000 splits into high 1, mid 17 and low 112.
Byte Long_Byte_High(Long v) { return to_byte(vb::FloorDiv(v, 65536)); }
Byte Long_Byte_Mid(Long v) {
  // C++ % keeps the sign of v, so without this check -1 would pass as mid byte 0.
  if (v < 0) throw vb::OverflowError("byte value " + std::to_string(v));
  return to_byte((v % 65536) / 256);
}
Byte Long_Byte_Low(Long v) {
  if (v < 0) throw vb::OverflowError("byte value " + std::to_string(v));
  return to_byte(v % 256);
}

Byte Read_Byte_At(std::span<const std::uint8_t> file, Long pos) {
  const std::size_t at = offset_of(file, pos);
  return at < file.size() ? file[at] : Byte(0);
}

Long Read_Word_At(std::span<const std::uint8_t> file, Long pos) { return wav::u16_at(file, offset_of(file, pos)); }

Long Read_Long_At(std::span<const std::uint8_t> file, Long pos) {
  const std::uint32_t v = wav::u32_at(file, offset_of(file, pos));
  // A Long cannot hold an unsigned value with the top bit set, so 0x80000000 and above are
  // rejected instead of turning negative.
  if (v >= 0x80000000u) throw vb::OverflowError("long value " + std::to_string(v));
  return static_cast<Long>(v);
}

std::string Read_String_At(std::span<const std::uint8_t> file, Long pos, Long n) {
  std::string bytes;
  // Bytes past the end come back as 0 and are kept, so the text always has n characters before the
  // code-page conversion.
  for (Long i = 0; i < n; ++i) bytes.push_back(static_cast<char>(Read_Byte_At(file, pos + i)));
  return cp1252::to_utf8(bytes);
}

Integer Dec_Value(Integer x) {
  if (x == -32768) throw vb::OverflowError("Dec_Value(-32768)");
  return static_cast<Integer>(x - 1);
}

}  // namespace sounddesk

namespace sounddesk {

Integer Convert_Old_Taste(Integer code) {
  // 256 is the F0 code; codes 0..27 shift up by one, so code 5 gives key 6.
  if (code == 256) return 0;
  if (code >= 0 && code <= 27) return static_cast<Integer>(code + 1);
  return -1;
}

}  // namespace sounddesk
