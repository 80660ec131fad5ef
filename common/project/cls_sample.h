#pragma once
// One sample of a sound project (numbers 1 to 259): 8- or 16-bit mono sound at 11025, 22050 or
// 44100 Hz with a loop section and two sound events. Its data lies in the project's image at the
// sample's record, or, for a sample newly imported and not yet built into an image, in the
// sample itself (UseSampledat).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"

// One sound event of a sample.
class cls_sevent {
 public:
  Byte ActiveFlag = 0;
  Long SamplePos = 0;  // in sample values counted from the first value
  Byte Bedingung1 = 0;
  Byte Bedingung2 = 0;
  Byte Ausgang = 0;
  Byte Zustand = 0;
};

class cls_sample {
 public:
  Long Num = 0;
  Long Index = 0;  // number of samples in the collection right after this one was added
  std::string Name;
  Integer Art = 0;  // kind byte: 0 none, 255 driving sound, 254 always used, other ordinary kinds
  bool Usersample = false;
  bool UseSampledat = false;  // the data lies in Sampledat, not in the project's image
  Long Flashadr = 0;          // address of the sample's record in the image
  Byte Init = 0;              // info byte: bit 7 16-bit; bit 5 44100 Hz, else bit 2 22050 Hz
  bool Res16Bit = false;
  Long Sample_Len = 0;  // number of sample values
  std::string Dateiname;
  std::string Dateipfad;
  bool Doppelt = false;  // shares the record of sample DopSampNr
  Integer DopSampNr = 0;

  // One of the two identification bytes (i 0 or 1; another i throws std::out_of_range).
  Byte ID(Integer i) const;
  void set_ID(Integer i, Byte v);
  const std::vector<std::uint8_t>& Sampledat() const { return data_; }
  void set_Sampledat(std::vector<std::uint8_t> data) { data_ = std::move(data); }
  // Event i (0 or 1).
  cls_sevent& Get_Event(Integer i);
  const cls_sevent& Get_Event(Integer i) const;
  // Loop start (0) or loop end (1), in sample values.
  void Set_Loop(Integer i, Long v);
  Long Get_Loop(Integer i) const;
  // 3 for 44100 Hz (bit 5), else 2 for 22050 Hz (bit 2), else 1 for 11025 Hz.
  Integer Get_SR_Index() const;
  // Sample rate of the rate code.
  Long Get_Rate() const;
  // Data length in bytes, and rounded up to whole 256-byte pages.
  Long Get_Len_Bytes() const;
  Long Get_Len_Pages() const;

 private:
  std::array<Long, 2> loop_{0, 0};
  std::array<Byte, 2> id_{0, 0};
  std::array<cls_sevent, 2> events_{};
  std::vector<std::uint8_t> data_;
};

// The samples of a project in the order they were added, keyed by their number in decimal.
class cls_SampleColl {
 public:
  using Ptr = std::shared_ptr<cls_sample>;

  Long Count() const { return static_cast<Long>(items_.size()); }
  // By 1-based position or by key; std::out_of_range when missing.
  Ptr Item(Long pos) const;
  Ptr Item(const std::string& key) const;
  // The member under key, or null.
  Ptr Find(const std::string& key) const;
  // Appends under key; a key already present throws std::invalid_argument.
  void Add(Ptr sample, const std::string& key);
  // Removes the member under key; false when there is none.
  bool Remove(const std::string& key);
  void Clear() {
    items_.clear();
    keys_.clear();
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<Ptr> items_;
  std::vector<std::string> keys_;
};
