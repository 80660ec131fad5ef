/*
 * Converts a script collection to and from the byte block whose layout the header describes.
 * Build_Script_Block lays the scripts out in order, filling the position table as each header is
 * placed and checking every value against one byte and every position against 16 bits.
 * Read_Script_Block follows the position table, checks each read against the buffer's size, and
 * appends the package-form scripts to the given collection.
 */
#include "common/script/script_block.h"

#include <string>

#include "common/script/cls_script_coll.h"
#include "common/script/script_errors.h"

namespace {

std::uint8_t byte_of(Long v, const char* what) {
  // The message names the field and the value that failed, and the exception stops the build.
  if (v < 0 || v > 255) throw vb::OverflowError(std::string("script block: ") + what + " " + std::to_string(v) + " does not fit a byte");
  return static_cast<std::uint8_t>(v);
}

}  // namespace

std::vector<std::uint8_t> Build_Script_Block(const cls_script_coll& scripts, Long start) {
  const Long n = scripts.Count();
  if (n > cls_script_coll::Max_Scripts) throw ScriptIndexError("script block: more than 16 scripts");
  std::vector<std::uint8_t> out;
  out.push_back(static_cast<std::uint8_t>(n));
  if (n == 0) return out;
  // The position table is reserved as zeros here and filled in as each script is placed.
  out.resize(1 + 2 * n, 0);
  Long i = 0;
  for (const cls_script& s : scripts) {
    // out.size() at this point is the header's offset; with two scripts and start 0, the first
    // header is at 5, and if that script has 3 states the second is at 5 + 8 + 24 = 37.
    const long long pos = static_cast<long long>(start) + static_cast<long long>(out.size());
    if (pos < 0 || pos >= 65536) throw vb::OverflowError("script block: position " + std::to_string(pos) + " does not fit 16 bits");
    out[1 + 2 * i] = static_cast<std::uint8_t>(pos >> 8);
    out[2 + 2 * i] = static_cast<std::uint8_t>(pos & 0xFF);
    const Long count = s.State_Count();
    // The state count is stored low byte first, unlike the position table.
    out.push_back(static_cast<std::uint8_t>(count % 256));
    out.push_back(static_cast<std::uint8_t>(count / 256));
    out.insert(out.end(), 5, 0);
    out.push_back(Script_Header_Reserved);
    for (Long j = 0; j < count; ++j) {
      const cls_Scriptstate& st = s.ScriptState(j);
      out.push_back(byte_of(st.Command(), "command"));
      for (Long k = 0; k < cls_Scriptstate::Param_Slots; ++k) out.push_back(byte_of(st.Parameter(k), "parameter"));
    }
    ++i;
  }
  return out;
}

Long Read_Script_Block(const std::vector<std::uint8_t>& data, std::size_t block_pos, std::size_t origin,
                       cls_script_coll& into) {
  auto need = [&](std::size_t pos, std::size_t len, const char* what) {
    // Compares len against the remaining size instead of adding pos and len, so the check itself
    // cannot overflow.
    if (pos > data.size() || len > data.size() - pos)
      throw ScriptIndexError(std::string("script block: ") + what + " at " + std::to_string(pos) + " lies outside the data");
  };
  need(block_pos, 1, "script count");
  const Long m = data[block_pos];
  if (m > cls_script_coll::Max_Scripts) throw ScriptIndexError("script block: " + std::to_string(m) + " scripts");
  need(block_pos + 1, 2 * static_cast<std::size_t>(m), "position table");
  for (Long k = 1; k <= m; ++k) {
    const std::size_t t = block_pos + 1 + 2 * static_cast<std::size_t>(k - 1);
    // The table entry is high byte first and is added to origin, not to block_pos.
    const std::size_t s = origin + (static_cast<std::size_t>(data[t]) << 8) + data[t + 1];
    need(s, 8, "script header");
    if (data[s + 1] >= 128) throw vb::OverflowError("script block: state count does not fit 16 bits");
    Long count = 256 * data[s + 1] + data[s];
    // Example: header bytes 2 and 1 give 258, which is read as 2 states.
    if (count > 256) count %= 256;
    need(s + 8, 8 * static_cast<std::size_t>(count), "script states");
    auto script = std::make_unique<cls_script>();
    // Scripts are named by their table position, whatever names they had before.
    script->set_Name("Script" + std::to_string(k));
    script->set_State_Count(count);
    for (Long j = 0; j < count; ++j) {
      cls_Scriptstate& st = script->ScriptState(j);
      const std::size_t p = s + 8 + 8 * static_cast<std::size_t>(j);
      st.set_Command(data[p]);
      for (Long q = 0; q < cls_Scriptstate::Param_Slots; ++q) st.set_Parameter(q, data[p + 1 + q]);
    }
    into.Add(std::move(script));
  }
  return m;
}
