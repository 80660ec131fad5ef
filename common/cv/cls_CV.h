#pragma once
// One CV of the current decoder line's CV table: its number, reset value, group code and texts in
// three languages. Its value, changed flag and loco-specific flag are not kept here: they are
// resolved against the project's value record (CVWertObj) and the current loco set AktLokset.
//
// Numbers 1-1024 are plain CVs; a larger n is an indexed CV reached through CV 31 = (n-1) div 65536,
// CV 32 = ((n-1) div 256) mod 256 and the window CV ((n-1) mod 256) + 257.

#include <array>
#include <memory>
#include <string>

#include "common/cv/cls_CV_Wert.h"
#include "common/platform/vb.h"

class cls_CV;

// A program whose CVs take their value and flags from elsewhere (sounddesk's sound elements)
// installs its rules in the context (CommonContext::CV_Model_Rules); without them the rules of cls_CV
// below apply.
class CV_Rules {
 public:
  virtual ~CV_Rules() = default;
  // The element kind of CV number n; 0 for an ordinary CV.
  virtual Long Bereich(Long n) const = 0;
  virtual Integer Wert(cls_CV& cv) = 0;
  virtual void set_Wert(cls_CV& cv, Integer v) = 0;
  virtual bool Aktiv(cls_CV& cv) = 0;
  virtual void set_Aktiv(cls_CV& cv, bool f) = 0;
  virtual bool Lokspez(cls_CV& cv) = 0;
  virtual void set_Lokspez(cls_CV& cv, bool f) = 0;
};

class cls_CV {
 public:
  std::string NumStr;      // decimal number, the key in the table
  std::string NumLvwStr;   // as lists show it: "259 (16.5)" for indexed CVs
  std::shared_ptr<cls_CV_Wert> CVWertObj;  // the project's value record, linked on first use
  Long Index = 0;          // 1-based position in the table
  Long CVBereich = 0;      // group code of the sound elements (0 = none)

  // Value for the current locomotive; 0 while the project has no loco sets.
  Integer Wert();
  void set_Wert(Integer v);
  // Changed flag; always false for CV 8.
  bool Aktiv();
  void set_Aktiv(bool f);
  bool Lokspez();
  void set_Lokspez(bool f);

  // Texts; a language outside 0-2 or a bit outside 0-7 throws std::out_of_range.
  const std::string& Info() const;  // in the current language
  void SetInfo(Long lang, const std::string& text);
  const std::string& GetInfo(Long lang) const;
  const std::string& Help() const;
  const std::string& GetHelp(Long lang) const;
  void SetHelp(Long lang, const std::string& text);
  const std::string& BitInfo(Long bit) const;
  void SetBitInfo(Long lang, Long bit, const std::string& text);
  const std::string& GetBitInfo(Long lang, Long bit) const;

  Long Num() const { return num_; }
  void set_Num(Long n);
  Integer PageHi() const;
  Integer PageLo() const;
  Integer Resetwert() const { return reset_; }
  void set_Resetwert(Integer r) { reset_ = r; }
  bool TQLokspez() const { return TQ_Lokspez_Num(num_); }

  // The project's value record of this CV, linked (created with the reset value) when missing.
  cls_CV_Wert& Record();

 private:
  cls_CV_Wert& link() { return Record(); }
  Long num_ = 0;
  Integer reset_ = 0;
  std::array<std::string, 3> info_;
  std::array<std::string, 3> help_;
  std::array<std::array<std::string, 8>, 3> bits_;
};

// Group code of a CV number (0 for a number in no group).
Long CV_Group_Code(Long n);
// CV number n as lists show it: the number, or for an indexed CV its window CV and page, "259 (16.5)".
std::string CV_List_Number(Long n);
