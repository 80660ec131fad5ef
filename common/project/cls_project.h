#pragma once
// The current sound project: the decoder line, the CV table, the project's CV values, the loco
// sets, the samples, the steam, diesel and switch-gear sets, the name tables, the documentation
// and the sound image. The program's one current project is common_ctx().AktProject.
//
// Object fields are created on first use; a new project has every number 0, every text empty,
// every flag false and every set record free.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/cv/cls_CV_Wert.h"
#include "common/cv/cls_CV_coll.h"
#include "common/cv/cls_Decoder.h"
#include "common/cv/cls_Loksets.h"
#include "common/project/cls_Flashheader.h"
#include "common/project/cls_doku_coll.h"
#include "common/project/cls_sample.h"

// A steam set as the image reader keeps it (46 16-bit entries in the original record layout).
struct DampfSet_Record {
  Integer Used = 0;             // entry 0: -1 used, 0 free
  Integer Len = 0;              // entry 1: number of record bytes kept
  std::array<Byte, 42> Raw{};   // the first record bytes; sample references start at byte N + 2
  Integer AnzStufen = 0;        // entry 23: number of thresholds N
  Integer AnzChuffs = 0;        // entry 24: chuff count (record byte 0)
  std::array<Integer, 20> Schwelle{};  // entries 25..44
  Integer Overlap = 0;          // entry 45: -1 when the record runs into the next set's record
};

// A diesel set (166 16-bit entries).
struct DieselSet_Record {
  Integer Used = 0;              // entry 0
  Integer Len = 0;               // entry 1: 60 or 110
  std::array<Byte, 110> Raw{};   // the record bytes
  Integer AnzStufen = 0;         // entry 57: number of steps S
  Integer Getriebetyp = 0;       // entry 58: gear type
  std::array<Integer, 20> Schwelle{};  // entries 59..78
  std::array<Integer, 20> Faktoren{};  // entries 79..98
  std::array<Integer, 63> Sample{};    // entries 99..161
  Integer Pantodeakt = 0;        // entry 162
  Integer Flag1 = 0;             // entry 163: bit 1 of record byte 2
  Integer Extended = 0;          // entry 164: bit 2 of record byte 2
  Integer Speedlimit = 0;        // entry 165
};

// A high-speed switch-gear set (54 16-bit entries).
struct Schaltwerk_Record {
  Integer Used = 0;             // entry 0
  std::array<Byte, 38> Raw{};   // the 38 record bytes
  std::array<Integer, 33> Sample{};  // entries 20..52: samples 0..32 (32 is record byte 5)
  Integer Volume = 0;           // entry 53: volume step
};

// Copy of one loco-set record of an image.
struct Lokset_Record {
  Integer Slot = 0;                 // 0..63
  std::array<Byte, 186> Bytes{};    // the first 186 record bytes
};

class cls_project {
 public:
  cls_project();
  ~cls_project();
  cls_project(const cls_project&) = delete;
  cls_project& operator=(const cls_project&) = delete;

  // ---- public fields ----
  cls_Flashheader FlashH;      // the image directory
  std::string Author_Name;
  std::string Author_Mail;
  Integer MaxSampleNr = 0;
  std::string Coll_Name;       // the project name stored in the image
  bool TQ_Kompatibel = false;
  bool TR_Kompatibel = false;
  std::string Kompatibel_Ergebnis;
  cls_CV_coll CVC;             // the CV table
  cls_CV_Werte_coll CVW;       // the project's CV values
  cls_Loksets Loksets;         // the loco sets
  cls_Decoder CDecoder;        // the decoder line
  cls_SampleColl SampleColl;   // the samples, keyed by their number
  Long FlashWrAdr = 0;         // write position of the image builder
  Integer SoundAblOffset = 0;  // added to the current loco set's sound sequence
  Integer Projectindex = 0;

  // The documentation columns, created on first use (its first column is named in the language
  // current at that moment).
  cls_doku_coll& FA_Doku();

  // ---- CV access ----
  // Value of CV n as a byte; a table value outside 0..255 is a vb::OverflowError.
  Byte CV(Long n) const;
  // Writes only a real change, and then marks the project modified.
  void set_CV(Long n, Byte v);
  // Clears the changed flag of CV n when it is not loco-specific and holds its reset value. A
  // number without CV in the table throws std::out_of_range.
  void CV_Inaktiv_wenn_Std(Long n);
  // Stores a loco-specific value read from an image or a CV-set block into the current loco set.
  void Set_Lokset_CV(Long n, Integer v);

  // CV values of the package the project was read from, as read: its CV-set block's base set and
  // its CV list (the loco sets' values are each loco set's Package_Values). The table decides what
  // is shown and edited; at the numbers it does not define these values go back unchanged into a
  // saved package.
  struct Read_CV_Values {
    std::map<Long, Integer> base;     // CV -> value
    std::map<Long, Integer> cv_list;  // CV -> value
  };
  Read_CV_Values Package_CVs;
  // The values read for the base set (loco_set null) or a loco set at numbers the table does not
  // define, by ascending number.
  std::vector<std::pair<Long, Integer>> Kept_CVs(const cls_Lokset* loco_set) const;
  // The value the package writers give CV n: the table's value (for the current loco set); at a
  // number the table does not define the value read there for the current loco set, else for the
  // base set, else in the CV list, else 0.
  Integer Package_CV_Wert(Long n);

  // ---- sizes and compatibility ----
  // A project that keeps no image here (sounddesk's) sets this: Recalc_Size then does nothing.
  bool No_Image_Sizes = false;
  void Recalc_Size();
  // The compatibility half of Recalc_Size alone.
  void Check_Kompatibel();
  Long Project_Size() const;
  Long Project_Size_TQ() const { return size_tq_; }

  // ---- sets of the current sound sequence ----
  Integer AktSoundablauf() const;
  Integer DieselSet_Cnt() const { return FlashH.Dieselsets_used_cnt; }
  Integer DieselSet_AnzStufen() const;
  Integer DieselSet_Schwelle(Integer j) const;
  void set_DieselSet_Schwelle(Integer j, Integer v);
  Integer DieselSet_Pantodeakt() const;
  void set_DieselSet_Pantodeakt(Integer v);
  Integer DieselSet_Faktoren2(Integer i, Integer j) const;
  Integer HG_Schaltwerk_Active(Integer i) const;
  Integer HG_Schaltwerk_Sample(Integer i, Integer j) const;
  Integer HG_Schaltwerk_Volume(Integer i) const;
  Integer DampfSet_Cnt() const;
  Integer DampfSet_AnzStufen() const;
  Integer DampfSet_Schwelle(Integer j) const;
  void set_DampfSet_Schwelle(Integer j, Integer v);
  DieselSet_Record Get_DieselSet_Rec(Integer i) const;
  DampfSet_Record Get_DampfSet_Rec(Integer i) const;

  // ---- name tables ----
  std::string TastenInfo(Integer i) const;  // 0..29; "" from 30 on
  void set_TastenInfo(Integer i, const std::string& s);
  Integer FT_Namen_Cnt() const;
  std::string SM_Gruppen_Namen(Integer i) const;  // 0..16; "" from 17 on
  void set_SM_Gruppen_Namen(Integer i, const std::string& s);
  Integer SM_Gruppen_Namen_Cnt() const;
  // Names of the function outputs: the FA block of the first documentation column.
  std::string FA_Text(Integer i);
  void set_FA_Text(Integer i, const std::string& s);
  Long FA_Namen_Cnt();
  Integer SET_Namen_Cnt() const;

  // ---- samples ----
  bool Sample_exists(Integer n) const;
  // The sample n, created when missing.
  cls_sample& Sample(Integer n);
  void Remove_Sample(Integer n);
  void Set_Sample_Name(Integer n, const std::string& name);
  std::string Get_Sample_Name(Integer n);
  void Set_EventPos(Integer n, Integer i, Long pos);
  Single EventTime(Integer n, Integer i);
  Single SampleTime(Integer n);
  Single LoopTime(Integer n, Integer w);
  bool SampleUsed(Integer n);
  // The data bytes of sample n: from the sample itself when it holds them, else from the image.
  void Get_Wave_Data(Integer n, std::vector<std::uint8_t>& data);
  std::vector<std::int16_t> Get_Sampledat_16Bit(Integer n);

  // ---- image ----
  const std::vector<std::uint8_t>& Flashdata() const { return flashdata_; }
  void set_Flashdata(std::vector<std::uint8_t> data) { flashdata_ = std::move(data); }
  // Readers of image bytes (a is an index into Flashdata; outside it throws std::out_of_range).
  Long Get_Flash_8Bit(Long a) const;
  Long Get_Flash_16Bit_MSB(Long a) const;
  Long Get_Flash_24Bit_LSB(Long a) const;
  Long Get_Flash_24Bit_MSB(Long a) const;
  // A stored value of 2^31 or more is a vb::OverflowError.
  Long Get_Flash_32Bit_MSB(Long a) const;
  std::string Get_Flash_String(Long a) const;

  // ---- section buffer ----
  // The buffer that the section builders and the image builder write into; Add_* append at the
  // write position, Put_* write at an index. A value that does not fit is a vb::OverflowError,
  // an index outside the buffer std::out_of_range.
  std::vector<std::uint8_t> Section;
  Long SectionPos = 0;
  void Add_Byte(Long b);
  void Add_16Bit_MSB(Long v);
  void Add_24Bit_LSB(Long v);
  void Add_32Bit_MSB(Long v);
  void Add_String(const std::string& s);
  void Add_Bytes(const std::vector<std::uint8_t>& bytes);
  void Put_Byte(Long p, Long b);
  void Put_16Bit_MSB(Long p, Long v);
  void Put_24Bit_MSB(Long p, Long v);
  void Put_32Bit_MSB(Long p, Long v);

  // Takes the cab display description into the project before an image is built.
  void Prepare_GUI_Block();

  // ---- image state kept for the image reader and builder ----
  std::array<DampfSet_Record, 32> DampfSet_Rec{};
  std::array<DieselSet_Record, 32> DieselSet_Rec{};
  std::array<Schaltwerk_Record, 32> Schaltwerk_Rec{};
  std::vector<Lokset_Record> Lokset_Rec;
  bool CVSet_Flag = false;
  std::vector<std::uint8_t> CVSet_Block;
  bool MFX_Flag = false;
  std::vector<std::uint8_t> MFX_Block;
  bool GUI_Flag = false;
  std::vector<std::uint8_t> GUI_Block;
  Integer Script_Count = 0;

 private:
  std::unique_ptr<cls_doku_coll> fa_doku_;
  std::array<std::string, 30> tasten_info_;
  std::array<std::string, 17> sm_namen_;
  std::vector<std::uint8_t> flashdata_;
  Long size_tr_ = 0;
  Long size_tq_ = 0;
};

// The current project; throws std::runtime_error when none is set.
cls_project& Akt_Project();
