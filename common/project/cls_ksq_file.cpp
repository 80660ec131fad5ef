#include "common/project/cls_ksq_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "common/cv/Lokset_Menu.h"
#include "common/platform/codepage.h"
#include "common/platform/context.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_msgpack_coll.h"
#include "common/project/cls_project.h"
#include "common/project/cls_wr_msgpack.h"
#include "common/project/cvset_block.h"
#include "common/project/flash_builder.h"
#include "common/project/flash_reader.h"
#include "common/project/mod_gui.h"
#include "common/project/package_part.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- the package as read: the image range in its own buffer (it becomes the project's image
// without a copy), the bytes before and behind it beside it ----

struct Package_Bytes {
  long long size = 0;         // of the whole file
  long long image_start = 0;  // the image holds file bytes image_start .. image_start + image.size() - 1
  Bytes image;
  Bytes rest;  // the other bytes in file order
};

// A read at or beyond the end of the file yields zero bytes, and marks the file as damaged.
class Package_Reader {
 public:
  explicit Package_Reader(const Package_Bytes& f) : f_(f) {}
  Long byte(long long at) const {
    if (at < 0 || at >= f_.size) {
      past_end_ = true;
      return 0;
    }
    const long long image_end = f_.image_start + static_cast<long long>(f_.image.size());
    if (at < f_.image_start) return f_.rest[static_cast<std::size_t>(at)];
    if (at < image_end) return f_.image[static_cast<std::size_t>(at - f_.image_start)];
    return f_.rest[static_cast<std::size_t>(at - static_cast<long long>(f_.image.size()))];
  }
  Long u16(long long at) const { return 256 * byte(at) + byte(at + 1); }
  // A counted text; pos moves past it.
  std::string text(long long& pos) const {
    const Long len = byte(pos);
    std::string raw;
    raw.reserve(static_cast<std::size_t>(len));
    for (Long k = 1; k <= len; ++k) raw.push_back(static_cast<char>(byte(pos + k)));
    pos += 1 + len;
    return cp1252::to_utf8(raw);
  }
  long long size() const { return f_.size; }
  // Whether a table, text or block reached beyond the end of the file.
  bool read_past_end() const { return past_end_; }
  void note_past_end() const { past_end_ = true; }

 private:
  const Package_Bytes& f_;
  mutable bool past_end_ = false;
};

// Entries of one index byte and a counted text.
template <class Apply>
void read_index_table(const Package_Reader& r, Long pointer, Long count, Apply apply) {
  if (count < 1 || pointer < 1) return;
  long long pos = pointer;
  for (Long k = 0; k < count; ++k) {
    const Long index = r.byte(pos);
    ++pos;
    const std::string text = r.text(pos);
    apply(index, text);
  }
}

const cls_msgpack_coll& map_value(const cls_msgpack_coll& key) {
  if (!key.MapValue) throw msgpack_error("documentation entry without value");
  return *key.MapValue;
}

void Read_Names_and_Doku(cls_project& p, const cls_ksq_header& h, const Package_Reader& r) {
  cls_doku_coll& doku = p.FA_Doku();
  doku.Clear();

  long long pos = h.Zeiger_Samplenamen;
  for (Long k = 0; k < h.Anzahl_Samplenamen; ++k) {
    const Long num = r.u16(pos);
    if (num < 1 || num > 259) break;
    long long at = pos + 6;
    const std::string name = r.text(at);
    pos = at;
    p.Sample(static_cast<Integer>(num)).Name = name;
  }
  if (h.Author_Name_Adress != 0) {
    long long at = h.Author_Name_Adress;
    p.Author_Name = r.text(at);
  }
  if (h.Author_Mail_Adress != 0) {
    long long at = h.Author_Mail_Adress;
    p.Author_Mail = r.text(at);
  }
  read_index_table(r, h.Zeiger_FAnamen, h.Anzahl_FAnamen, [&](Long i, const std::string& t) {
    if (i < 15) p.set_FA_Text(static_cast<Integer>(i), t);
  });
  read_index_table(r, h.Zeiger_Setnamen, h.Anzahl_Setnamen, [&](Long i, const std::string& t) {
    p.Loksets.Get_Obj(static_cast<Integer>(i))->set_Name(t);
  });
  read_index_table(r, h.Zeiger_SMnamen, h.Anzahl_SMnamen, [&](Long i, const std::string& t) {
    if (i < 17) p.set_SM_Gruppen_Namen(static_cast<Integer>(i), t);
  });
  read_index_table(r, h.Zeiger_FTnamen, h.Anzahl_FTnamen, [&](Long i, const std::string& t) {
    const Long entry = i == 255 ? 29 : i;
    if (entry <= 29) p.set_TastenInfo(static_cast<Integer>(entry), t);
  });

  if (h.Zeiger_Doku >= 1 && h.Doku_Len != 0) {
    // Of a block that reaches beyond the end of the file, the part past the end reads as zeros.
    const long long from = h.Zeiger_Doku, len = h.Doku_Len;
    if (len < 0) throw std::out_of_range("documentation block of negative length");
    const long long in_file = std::clamp<long long>(r.size() - from, 0, len);
    if (in_file < len) r.note_past_end();
    Bytes block(static_cast<std::size_t>(in_file));
    for (long long k = 0; k < in_file; ++k) block[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(r.byte(from + k));
    const auto root = Parse_MsgPack(block, 0, vb::ToLong(len - in_file));
    for (const auto& column_key : *root) {
      cls_doku_spalte& column = doku.Add_Spalte(column_key->StringVal);
      for (const auto& type_key : map_value(*column_key)) {
        cls_doku_typ& block_of_type = column.Typ(type_key->Value);
        for (const auto& text_key : map_value(*type_key))
          block_of_type.set_Text(text_key->Value, map_value(*text_key).StringVal);
      }
    }
  }
  doku.Add_globale_Spalten();
}

// The package's CV list: entries of the CV number - 1 (16 bits, high byte first) and the value.
void Read_CV_List(cls_project& p, const cls_ksq_header& h, const Package_Reader& r) {
  if (h.Eprom_Adress < 1) return;
  long long pos = h.Eprom_Adress;
  for (Long k = 0; k < h.CV_Anzahl; ++k, pos += 3) {
    const Long n = r.u16(pos) + 1;
    if (n <= 1024) p.Package_CVs.cv_list[n] = static_cast<Integer>(r.byte(pos + 2));
  }
}

// The script-name entries; they are applied once the image has made the scripts.
std::vector<std::pair<Long, std::string>> Read_Script_Names(const cls_ksq_header& h, const Package_Reader& r) {
  std::vector<std::pair<Long, std::string>> names;
  read_index_table(r, h.Zeiger_Scriptnamen, h.Anzahl_Scriptnamen,
                   [&](Long i, const std::string& t) { names.emplace_back(i, t); });
  return names;
}

void Apply_Script_Names(const std::vector<std::pair<Long, std::string>>& names) {
  cls_script_coll& scripts = Project_Scripts();
  for (const auto& [i, text] : names)
    if (scripts.exists(i + 1)) scripts.Item(i + 1).set_Name(text);
}

// The project, its scripts, its cab display and the current loco set as the context holds them;
// a load works on fresh ones and puts the old ones back when it fails.
class Staged_Load {
 public:
  Staged_Load() : ctx_(common_ctx()) {
    project_ = ctx_.AktProject;
    lokset_ = ctx_.AktLokset;
    scripts_ = ctx_.Project_Scripts;
    gui_ = ctx_.GUI_Coll;
    modified_ = ctx_.Project_Modified;
    ctx_.AktProject = std::make_shared<cls_project>();
    ctx_.AktLokset = nullptr;
    ctx_.Project_Scripts = std::make_shared<cls_script_coll>();
    ctx_.GUI_Coll = std::make_shared<cls_GUI_coll>();
  }
  ~Staged_Load() {
    if (committed_) return;
    ctx_.AktProject = project_;
    ctx_.AktLokset = lokset_;
    ctx_.Project_Scripts = scripts_;
    ctx_.GUI_Coll = gui_;
    ctx_.Project_Modified = modified_;
  }
  Staged_Load(const Staged_Load&) = delete;
  Staged_Load& operator=(const Staged_Load&) = delete;

  std::shared_ptr<cls_project> project() const { return ctx_.AktProject; }
  void commit() { committed_ = true; }

 private:
  CommonContext& ctx_;
  std::shared_ptr<cls_project> project_;
  std::shared_ptr<cls_Lokset> lokset_;
  std::shared_ptr<cls_script_coll> scripts_;
  std::shared_ptr<cls_GUI_coll> gui_;
  bool modified_ = false;
  bool committed_ = false;
};

// Reads the package: its header first, then the image range into its own buffer and the other
// bytes beside it. Nothing (or a header only) when the file is missing, shorter than 1024 bytes
// (a TL container holds only its header and image, so it may be shorter), or names an image that does not lie inside it or is longer than an image can be.
struct Read_Result {
  Package_Bytes bytes;
  cls_ksq_header header;
  bool image_ok = false;
};
std::optional<Read_Result> read_package(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < static_cast<std::streamoff>(cls_ksq_header::Size)) return std::nullopt;
  Read_Result r;
  r.bytes.size = size;
  Bytes head(cls_ksq_header::Size);
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) return std::nullopt;
  r.header.Read_Header(head);  // a 32-bit field of 2^31 or more throws
  if (size < 1024 && r.header.Kennung != "TL") return std::nullopt;
  const long long start = r.header.Flash_Start, len = r.header.Flash_Len;
  if (start + len > size || len > Max_Image_Len || start == 0 || len == 0) return r;
  // Appends n file bytes from at to the buffer, through a small chunk that stays in the cache
  // (the buffer's pages are written once, not zeroed first).
  Bytes chunk(std::size_t{1} << 18);
  auto append = [&](Bytes& to, long long at, long long n) {
    in.seekg(at);
    while (n > 0) {
      const auto part = static_cast<std::streamsize>(std::min<long long>(n, static_cast<long long>(chunk.size())));
      if (!in.read(reinterpret_cast<char*>(chunk.data()), part)) return false;
      to.insert(to.end(), chunk.begin(), chunk.begin() + part);
      n -= part;
    }
    return true;
  };
  r.bytes.image_start = start;
  r.bytes.image.reserve(static_cast<std::size_t>(len));
  r.bytes.rest.reserve(static_cast<std::size_t>(size - len));
  if (!append(r.bytes.image, start, len) || !append(r.bytes.rest, 0, start) ||
      !append(r.bytes.rest, start + len, size - start - len))
    return std::nullopt;
  r.image_ok = true;
  return r;
}

// ---- section builders: each returns its bytes (nothing when empty) and sets its pointers ----

Bytes cut_section(cls_project& p) { return Bytes(p.Section.begin(), p.Section.begin() + p.SectionPos); }

void start_section(cls_project& p, std::size_t size) {
  p.Section.assign(size, 0);
  p.SectionPos = 0;
}

std::optional<Bytes> Get_Epromdata(cls_project& p, cls_ksq_header& h, Long pos) {
  auto& ctx = common_ctx();
  const auto keep = ctx.AktLokset;
  try {
    p.Loksets.AktLokset_Set_First();
    start_section(p, 3072);
    h.Eprom_Adress = pos;
    Integer entries = 0;
    for (Long n = 1; n <= 1024; ++n) {
      if (n >= 260 && n <= 263) continue;
      const Integer v = (n == 7 || n == 31 || n == 32) ? 0 : p.Package_CV_Wert(n);
      p.Add_16Bit_MSB(n - 1);
      p.Add_Byte(v);
      ++entries;
    }
    h.CV_Anzahl = entries;
  } catch (...) {
    ctx.AktLokset = keep;
    throw;
  }
  ctx.AktLokset = keep;
  return cut_section(p);
}

std::optional<Bytes> Get_Samplenamen(cls_project& p, cls_ksq_header& h, Long pos) {
  start_section(p, 8192);
  h.Zeiger_Samplenamen = pos;
  Long count = 0;
  for (Integer n = 1; n <= 259; ++n) {
    if (!p.Sample_exists(n)) continue;  // numbers without a sample have no name
    const cls_sample& s = p.Sample(n);
    if (s.Art < 1 || s.Name.empty()) continue;
    p.Add_16Bit_MSB(n);
    p.Add_32Bit_MSB(0);
    p.Add_String(s.Name);
    ++count;
  }
  h.Anzahl_Samplenamen = count;
  if (count == 0) {
    h.Zeiger_Samplenamen = 0;
    return std::nullopt;
  }
  return cut_section(p);
}

std::optional<Bytes> counted_text(cls_project& p, const std::string& text) {
  start_section(p, 256);
  p.Add_String(text);
  return cut_section(p);
}

std::optional<Bytes> Get_Authorname(cls_project& p, cls_ksq_header& h, Long pos) {
  h.Author_Name_Adress = 0;
  if (p.Author_Name.empty()) return std::nullopt;
  h.Author_Name_Adress = pos;
  return counted_text(p, p.Author_Name);
}

std::optional<Bytes> Get_Authoremail(cls_project& p, cls_ksq_header& h, Long pos) {
  h.Author_Mail_Adress = 0;
  if (p.Author_Mail.empty()) return std::nullopt;
  h.Author_Mail_Adress = pos;
  return counted_text(p, p.Author_Mail);
}

// A small name table: for each entry its index byte and its counted text. Nothing, with the
// pointer 0, when the count is 0; the count field keeps its value then.
using Name_Entries = std::vector<std::pair<Long, std::string>>;
std::optional<Bytes> name_table(cls_project& p, Long& pointer, Long& count_field, Long pos, Long count,
                                std::size_t size, const Name_Entries& entries) {
  pointer = 0;
  if (count == 0) return std::nullopt;
  start_section(p, size);
  pointer = pos;
  for (const auto& [index, text] : entries) {
    p.Add_Byte(index);
    p.Add_String(text);
  }
  count_field = count;
  return cut_section(p);
}

// The indexes first..last of a fixed table that hold a text; entry 29 of the function keys
// travels as 255.
template <class Text>
Name_Entries texts_of(Integer last, Text text) {
  Name_Entries out;
  for (Integer i = 0; i <= last; ++i)
    if (std::string t = text(i); !t.empty()) out.emplace_back(i, std::move(t));
  return out;
}

// The script-name table of scripts with these names, in collection order.
std::optional<Bytes> script_name_table(cls_project& p, cls_ksq_header& h, Long pos, const std::vector<std::string>& names) {
  Name_Entries named;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty()) named.emplace_back(static_cast<Long>(i), names[i]);
  return name_table(p, h.Zeiger_Scriptnamen, h.Anzahl_Scriptnamen, pos, static_cast<Long>(named.size()), 1024, named);
}

std::optional<Bytes> Get_Scriptnamen(cls_project& p, cls_ksq_header& h, Long pos) {
  std::vector<std::string> names;
  for (const cls_script& s : Project_Scripts()) names.push_back(s.Name());
  return script_name_table(p, h, pos, names);
}

std::optional<Bytes> Get_FAnamen(cls_project& p, cls_ksq_header& h, Long pos) {
  return name_table(p, h.Zeiger_FAnamen, h.Anzahl_FAnamen, pos, p.FA_Namen_Cnt(), 1024,
                    texts_of(18, [&](Integer i) { return p.FA_Text(i); }));
}

std::optional<Bytes> Get_SETnamen(cls_project& p, cls_ksq_header& h, Long pos) {
  Name_Entries sets;
  for (const auto& set : p.Loksets) {
    if (!Package_Holds_Lokset(set->Setnummer)) throw vb::OverflowError("loco set " + std::to_string(set->Setnummer));
    if (std::string name = set->Name(); !name.empty()) sets.emplace_back(set->Setnummer, std::move(name));
  }
  return name_table(p, h.Zeiger_Setnamen, h.Anzahl_Setnamen, pos, p.SET_Namen_Cnt(), 2048, sets);
}

std::optional<Bytes> Get_SMnamen(cls_project& p, cls_ksq_header& h, Long pos) {
  return name_table(p, h.Zeiger_SMnamen, h.Anzahl_SMnamen, pos, p.SM_Gruppen_Namen_Cnt(), 1024,
                    texts_of(16, [&](Integer i) { return p.SM_Gruppen_Namen(i); }));
}

std::optional<Bytes> Get_FTnamen(cls_project& p, cls_ksq_header& h, Long pos) {
  Name_Entries keys = texts_of(29, [&](Integer i) { return p.TastenInfo(i); });
  for (auto& entry : keys)
    if (entry.first == 29) entry.first = 255;
  return name_table(p, h.Zeiger_FTnamen, h.Anzahl_FTnamen, pos, p.FT_Namen_Cnt(), 2048, keys);
}

std::optional<Bytes> Get_Spalten(cls_project& p, cls_ksq_header& h, Long pos) {
  h.Zeiger_Doku = 0;
  cls_doku_coll& doku = p.FA_Doku();
  const Long columns = doku.Anz_Spalten_used();
  if (columns == 0) return std::nullopt;
  h.Zeiger_Doku = pos;
  Bytes block = Doku_to_MsgPack(doku);
  h.Doku_Len = static_cast<Long>(block.size());
  return block;
}

// Lays the package of p out: header slot, image, sections, the header in its slot; h receives the
// header fields. With check_only the image is only checked (p stays as it was) and the result holds
// no bytes. An error names the part that cannot be written (package_part_error).
Bytes Lay_Out_Package(cls_project& p, cls_ksq_header& h, bool check_only) {
  h.Kennung = cls_ksq_file::Sound_Kennung;
  Bytes file(128, 0);
  long long end = 128;
  if (check_only) {
    h.Flash_Start = 128;
    h.Flash_Len = Check_Flashdata(p);
    end += h.Flash_Len;
  } else {
    const Bytes& image = Get_Flashdata(p, h, 128);
    file.reserve(128 + image.size() + 8192);
    file.insert(file.end(), image.begin(), image.end());
    end = static_cast<long long>(file.size());
  }
  using Builder = std::optional<Bytes> (*)(cls_project&, cls_ksq_header&, Long);
  const std::pair<const char*, Builder> sections[] = {
      {"ksq_part_cv_list", Get_Epromdata},          {"ksq_part_sample_names", Get_Samplenamen},
      {"ksq_part_author_name", Get_Authorname},     {"ksq_part_author_mail", Get_Authoremail},
      {"ksq_part_script_names", Get_Scriptnamen},   {"ksq_part_fa_names", Get_FAnamen},
      {"ksq_part_set_names", Get_SETnamen},         {"ksq_part_sm_names", Get_SMnamen},
      {"ksq_part_ft_names", Get_FTnamen},           {"ksq_part_doku", Get_Spalten}};
  for (const auto& [part, section] : sections) {
    const auto bytes = in_package_part(part, [&] { return section(p, h, vb::ToLong(end)); });
    if (!bytes) continue;
    end += static_cast<long long>(bytes->size());
    if (!check_only) file.insert(file.end(), bytes->begin(), bytes->end());
  }
  const Bytes head = in_package_part("ksq_part_header", [&] { return h.Get_Header(); });
  if (!check_only) {
    const std::size_t at = static_cast<std::size_t>(p.Projectindex > 0 ? p.Projectindex - 1 : 0) * 128;
    std::copy(head.begin(), head.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return file;
}

// "The project could not be saved:", the file, then why.
Ksq_Message save_failure(const std::string& path, const std::string& why) {
  return Ksq_Message{OwnText("ksq_save_failed") + "\n" + path + "\n" + why, OwnText("title_error")};
}

std::string part_text(const std::string& part_key) { return OwnText("ksq_part_not_storable") + " " + OwnText(part_key); }

}  // namespace

bool Package_Holds_Lokset(long long set_number) { return set_number >= 1 && set_number <= 255; }

bool Package_Holds_Script_Names(const std::vector<std::string>& names) {
  cls_project scratch;
  cls_ksq_header header;
  try {
    script_name_table(scratch, header, 0, names);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

cls_ksq_header& cls_ksq_file::KsqHeader() {
  auto& current = common_ctx().AktProject;
  if (project_ != current) {
    project_ = current;
    header_ = cls_ksq_header{};
    header_.Kennung = Sound_Kennung;
  }
  return header_;
}

bool cls_ksq_file::load_ksq_file(const std::string& path) {
  std::optional<Read_Result> file;
  try {
    file = read_package(path);
  } catch (const std::exception&) {
    return false;  // a header value of 2^31 or more
  }
  if (!file || !file->image_ok) return false;
  const cls_ksq_header& header = file->header;
  cls_ksq_header read_header = header;

  std::vector<Image_Warning> warnings;
  std::vector<Long> sets_not_taken;
  Staged_Load staged;
  const std::shared_ptr<cls_project> p = staged.project();
  p->Projectindex = 1;
  // The image holds the CVs; the CV list is read for the values it keeps at numbers the CV table
  // does not define. A list beyond the end is damage too.
  bool damaged = header.Eprom_Adress > 0 &&
                 static_cast<long long>(header.Eprom_Adress) + 3LL * header.CV_Anzahl > file->bytes.size;
  try {
    const Package_Reader reader(file->bytes);
    if (!damaged) Read_CV_List(*p, header, reader);
    Read_Names_and_Doku(*p, header, reader);
    const auto script_names = Read_Script_Names(header, reader);
    damaged = damaged || reader.read_past_end();
    Bytes image = std::move(file->bytes.image);
    const bool ok = header.Kennung == "TL" ? Load_TLProject_from_Flashdata(*p, std::move(image), &sets_not_taken)
                                           : Load_Project_from_Flashdata(*p, read_header, std::move(image), warnings);
    if (!ok) return false;
    Apply_Script_Names(script_names);
  } catch (const std::exception&) {
    return false;
  }

  staged.commit();
  project_ = p;
  header_ = read_header;
  Active_Filename = path;
  Project_loaded = true;
  Load_Warnings.clear();
  for (const auto& w : warnings) Load_Warnings.push_back({w.Text, w.Title, w.Critical});
  Select_Lokset_Menu(0);
  const std::string title = OwnText("ksq_warning_title");
  // The rule that leaves these sets out stays; the user hears which ones it left.
  if (!sets_not_taken.empty()) {
    std::string numbers;
    for (const Long n : sets_not_taken) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
    std::string text = OwnText("tl_sets_not_taken");
    if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, numbers);
    Load_Warnings.push_back({text, title});
  }
  if (damaged) Load_Warnings.push_back({OwnText("ksq_open_damaged") + "\n" + path, title});
  // A package that opens must be one that can be saved again, or the user hears why not now.
  if (const auto part = Unsavable_Part())
    Load_Warnings.push_back({OwnText("ksq_open_not_savable") + "\n" + part_text(*part), title});
  return true;
}

bool cls_ksq_file::Save_ksq_file(const std::string& path) {
  Save_Error.reset();
  const std::shared_ptr<cls_project> p = common_ctx().AktProject;
  if (!p) {
    Save_Error = Ksq_Message{"Fehler beim Speichern", OwnText("title_error")};
    return false;
  }
  if (!p->CDecoder.Definitions_Complete()) {
    Save_Error = Ksq_Message{OwnText("ksq_save_no_cv_definitions"), OwnText("title_error")};
    return false;
  }
  cls_ksq_header& h = KsqHeader();
  const cls_ksq_header before = h;
  Bytes file;
  try {
    file = Lay_Out_Package(*p, h, false);
  } catch (const package_part_error& e) {
    h = before;
    Save_Error = save_failure(path, part_text(e.part_key()));
    return false;
  } catch (const std::exception& e) {
    h = before;
    Save_Error = save_failure(path, e.what());  // not the project's fault: a missing library, say
    return false;
  }
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  const safe_file::Failure failure =
      safe_file::write_file(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  if (failure != safe_file::Failure::None) {
    h = before;
    Save_Error = save_failure(path, Write_Failure_Text(failure, existed));
    return false;
  }
  return true;
}

std::optional<std::string> cls_ksq_file::Unsavable_Part() {
  const std::shared_ptr<cls_project> p = common_ctx().AktProject;
  if (!p) return std::nullopt;
  cls_ksq_header scratch = KsqHeader();
  try {
    Lay_Out_Package(*p, scratch, true);
  } catch (const package_part_error& e) {
    return e.part_key();
  } catch (const std::exception&) {
    return std::string("ksq_part_image");
  }
  return std::nullopt;
}

void cls_ksq_file::Leer_ksq_file() {
  auto& ctx = common_ctx();
  project_ = std::make_shared<cls_project>();
  project_->Projectindex = 1;
  header_ = cls_ksq_header{};
  header_.Kennung = Sound_Kennung;
  ctx.AktProject = project_;
  ctx.AktLokset = project_->Loksets.Get_Obj(kEmpty_Project_Lokset);
  project_->CDecoder.set_Flashtyp(3);
}

std::string Write_Failure_Text(safe_file::Failure failure) {
  switch (failure) {
    case safe_file::Failure::No_Space: return OwnText("save_cause_no_space");
    case safe_file::Failure::Not_Permitted: return OwnText("save_cause_not_permitted");
    case safe_file::Failure::Is_Folder: return OwnText("save_cause_is_folder");
    case safe_file::Failure::Read_Only: return OwnText("save_cause_read_only");
    default: return OwnText("save_cause_other");
  }
}

std::string Write_Failure_Text(safe_file::Failure failure, bool existed) {
  std::string why = Write_Failure_Text(failure);
  if (existed && failure != safe_file::Failure::Is_Folder) why += "\n" + OwnText("save_previous_kept");
  return why;
}
