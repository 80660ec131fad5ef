#pragma once
// The CV image of the maker's accessory decoder Weva (182 CVs, in the decoder's order) and its
// packed fields: addresses split over two CVs, two decimal digits in one CV, nibbles, single bits
// and a 12-CV block per signal. Every setter stores, reads back and then raises its event; a value
// written straight through CV.set_Wert raises none. Indices (i, g, s, k) count from 0.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"

struct cls_Wevax_CV {
  Long Num = 0;
  Integer Wert = 0;
  Integer Resetwert = 0;  // the default, set once when the CV is added
  Integer Item() const { return Wert; }
  void set_Item(Integer v) { Wert = v; }
};

// The CVs keyed by their decimal number, in insertion order.
class cls_Wevax_CV_coll {
 public:
  Long Count() const { return static_cast<Long>(items_.size()); }
  const std::vector<std::shared_ptr<cls_Wevax_CV>>& NewEnum() const { return items_; }
  // Adds the CV, or sets the value of the one there (its Resetwert stays).
  std::shared_ptr<cls_Wevax_CV> Add_CV(Long cv, Integer wert);
  bool Has(Long cv) const { return find(cv) != nullptr; }
  // 0 for a CV not in the image; a write to one is ignored.
  Integer Wert(Long cv) const;
  void set_Wert(Long cv, Integer value);

 private:
  cls_Wevax_CV* find(Long cv) const;
  std::vector<std::shared_ptr<cls_Wevax_CV>> items_;
};

class cls_Weva {
 public:
  cls_Weva();

  // ---- events: one listener, called before the setter returns ----
  std::function<void(Long cv, Integer wert)> ChangeCV;
  std::function<void(Long cv, Integer bit, Integer wert)> ChangeCVBit;
  std::function<void()> UpdateGUI;

  cls_Wevax_CV_coll& CV() { return *cv_; }
  const cls_Wevax_CV_coll& CV() const { return *cv_; }
  void set_CV(std::shared_ptr<cls_Wevax_CV_coll> c) { cv_ = c ? std::move(c) : std::make_shared<cls_Wevax_CV_coll>(); }

  Integer Hauptadresse() const;
  void set_Hauptadresse(Integer value);
  Integer Zusatzadresse(Integer i) const;
  void set_Zusatzadresse(Integer i, Integer value);
  Integer Objektadresse(Integer i) const;
  void set_Objektadresse(Integer i, Integer address);
  Integer Vorsignal(Integer i) const;
  void set_Vorsignal(Integer i, Integer digit);
  Integer Signalmaskgruppe(Integer i) const;
  bool Signalmask(Integer i, Integer bit) const;
  void set_Signalmask(Integer i, Integer bit, bool on);
  bool Signalbildzustand_Mode4(Integer i, Integer j, Integer bit) const;
  void set_Signalbildzustand_Mode4(Integer i, Integer j, Integer bit, bool on);
  Integer AnzSignalbilder(Integer i) const;
  void set_AnzSignalbilder(Integer i, Integer digit);
  Integer TagNachtAdresse() const;
  void set_TagNachtAdresse(Integer value);
  bool Signalbildzustand(Integer g, Integer s, Integer bit) const;
  void set_Signalbildzustand(Integer g, Integer s, Integer bit, bool on);
  bool Blinkzustand(Integer g, Integer s, Integer bit) const;
  void set_Blinkzustand(Integer g, Integer s, Integer bit, bool on);
  Integer CV_Wert(Long cv) const;
  void set_CV_Wert(Long cv, Integer value);
  Integer CV_Bit(Long cv, Integer bit) const;
  void set_CV_Bit(Long cv, Integer bit, bool on);
  void Set_UA(Integer i, Integer value);
  Integer Get_UA(Integer i) const;
  void Set_IZ(Integer i, Integer value);
  Integer Get_IZ(Integer i) const;
  void Set_Einzel(Integer bit, bool on);
  Integer Get_Einzel(Integer bit) const;
  void Set_Input(Integer bit, bool on);
  Integer Get_Input(Integer bit) const;
  Integer InputMode(Integer i) const;
  void set_InputMode(Integer i, Integer digit);
  Integer BlinkenOn(Integer i, Integer j) const;
  Integer BlinkenInv(Integer i, Integer j) const;
  Integer BlinkenEinzeit() const;
  void set_BlinkenEinzeit(Integer n);
  Integer BlinkenAuszeit() const;
  void set_BlinkenAuszeit(Integer n);
  Integer LichtMode(Integer i) const;
  void set_LichtMode(Integer i, Integer mode);
  void Print_all_CVs() const;
  // Stores the value and reports it as passed in.
  void ProgCV(Long cv, Integer value);

 private:
  void Set_Default_CVs();
  void Init_Mode4_Signals();
  // Stores a value computed from a packed field; a result that is no byte changes nothing.
  bool store_byte(Long cv, long value);
  void raise(Long cv);
  void set_split(Long lo_cv, Integer value);
  void set_bit_event(Long cv, Integer bit, bool on);
  std::shared_ptr<cls_Wevax_CV_coll> cv_;
};

// The 182 CVs of a new image, in their order, with their defaults.
std::vector<std::pair<Long, Integer>> Weva_Default_CVs();
