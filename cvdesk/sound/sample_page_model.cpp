/*
 * Builds the samples page's texts and turns its inputs into stored values. It covers the list
 * texts by index, the mapping between output codes and list entries in both directions, the
 * clamping of typed positions, and the memory and compatibility labels of the current project.
 * Output_Entry_Index and Output_Entry_Choice undo each other for the codes 0..15 and 255.
 */
#include "cvdesk/sound/sample_page_model.h"

#include "common/platform/number_format.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"

namespace sample_page {

std::string Time_Text(double point_seconds, double total_seconds) {
  return "Pos. = " + numfmt::local_fixed(point_seconds, 3) + "s / " + numfmt::local_fixed(total_seconds, 3) + "s";
}

namespace {
// "FA0v", "FA0r", "FA1".."FA13" from index 1 on.
template <std::size_t N>
void output_names(std::array<std::string, N>& a) {
  a[1] = "FA0v";
  a[2] = "FA0r";
  // FA1..FA13 land at indices 3..15, after FA0v and FA0r.
  for (int n = 1; n <= 13; ++n) a[static_cast<std::size_t>(n + 2)] = "FA" + std::to_string(n);
}
}  // namespace

std::array<std::string, 24> Event_Function_Texts() {
  std::array<std::string, 24> a;
  a[0] = "No Func";
  output_names(a);
  // The events fill indices 16..23, after the outputs end at 15.
  for (int n = 1; n <= 8; ++n) a[static_cast<std::size_t>(15 + n)] = "Event " + std::to_string(n);
  return a;
}

std::array<std::string, 3> Event_Action_Texts() { return {Txt(445), Txt(444), Txt(446)}; }

std::array<std::string, 17> Output_Entry_Texts() {
  std::array<std::string, 17> a;
  a[0] = " --- ";
  output_names(a);
  a[16] = "Venti";
  return a;
}

int Output_Entry_Index(Byte code) {
  if (code <= 15) return code;
  return code == 255 ? 16 : 0;
}

std::optional<Output_Entry> Output_Entry_Choice(int choice, Integer sample) {
  // Entry 0, or no selection (negative), frees the entry whatever the sample number.
  if (choice <= 0) return Output_Entry{};
  if (sample < 0 || sample > 255) return std::nullopt;
  // Every choice from 16 up writes 255.
  return Output_Entry{static_cast<Byte>(sample), static_cast<Byte>(choice >= 16 ? 255 : choice)};
}

Position Clamp_Position(std::string_view text, Long sample_len) {
  Position p;
  // The leading number of the text, rounded; text without a number reads as 0.
  p.value = vb::CLng(vb::Val(text));
  if (p.value < 0) {
    p.value = 0;
    p.corrected = "0";
  }
  // With length 100, typing 150 gives 99, and the box is corrected to "99".
  if (sample_len > 0 && p.value > sample_len - 1) {
    p.value = sample_len - 1;
    p.corrected = std::to_string(p.value);
  }
  return p;
}

Memory_Labels Memory_Use(const cls_project& p, bool package_loaded) {
  Memory_Labels m;
  // Returned without a speicher text and with empty compatibility captions.
  if (!package_loaded) return m;
  // Bytes become kB, halves rounding to even: 1536 gives 2, and 2560 gives 2.
  const long long used = static_cast<long long>(vb::RoundHalfEven(p.Project_Size() / 1024.0));
  const long long available = p.CDecoder.Memsize() / 1024;
  m.speicher = Txt(8) + std::to_string(used) + " / " + std::to_string(available) + " kB";
  m.tq_ok = p.TQ_Kompatibel;
  m.tr_ok = p.TR_Kompatibel;
  m.tq = "TQ-Decoder: " + (m.tq_ok ? Txt(441) : Txt(442));
  m.tr = "TR-Decoder: " + (m.tr_ok ? Txt(441) : Txt(443));
  m.tooltip = p.Kompatibel_Ergebnis;
  return m;
}

}  // namespace sample_page
