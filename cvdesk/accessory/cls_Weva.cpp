/*
 * Holds the decoder's CV image as a collection of numbered CVs and maps named fields onto them.
 * The collection keeps shared items in insertion order, returns 0 when a missing CV is read and
 * drops a write to one. cls_Weva computes CV numbers (a 12-CV block per signal from CV 150, an
 * aspect table and a blink table) and packs or unpacks fields with the bit helpers. Most setters
 * store and then fire ChangeCV with the value read back, so the listener sees what the image
 * holds. The constructor fills the image with the defaults before any listener can be attached.
 */
#include "cvdesk/accessory/cls_Weva.h"

#include "common/cv/bit_helpers.h"
#include "common/ui/mod_functions.h"
#include "cvdesk/accessory/weva_defaults.h"

// ---- cls_Wevax_CV_coll ----

cls_Wevax_CV* cls_Wevax_CV_coll::find(Long cv) const {
  // Linear search; Add_CV never stores a number twice, so the direction does not change the
  // result.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if ((*it)->Num == cv) return it->get();
  return nullptr;
}

// For a CV already present only Wert changes; Resetwert keeps the value from the first add.
std::shared_ptr<cls_Wevax_CV> cls_Wevax_CV_coll::Add_CV(Long cv, Integer wert) {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if ((*it)->Num != cv) continue;
    if ((*it)->Wert != wert) (*it)->Wert = wert;
    return *it;
  }
  auto item = std::make_shared<cls_Wevax_CV>();
  item->Num = cv;
  item->Wert = wert;
  item->Resetwert = wert;
  items_.push_back(item);
  return item;
}

Integer cls_Wevax_CV_coll::Wert(Long cv) const {
  const cls_Wevax_CV* c = find(cv);
  // A missing CV and a stored 0 look the same here; Has tells them apart.
  return c ? c->Wert : 0;
}

void cls_Wevax_CV_coll::set_Wert(Long cv, Integer value) {
  if (cls_Wevax_CV* c = find(cv)) c->Wert = value;
}

// ---- default image ----

std::vector<std::pair<Long, Integer>> Weva_Default_CVs() {
  std::vector<std::pair<Long, Integer>> v;
  // Expands each range into single CVs: {3, 6, 1} gives CVs 3, 4, 5 and 6, each with the value 1.
  for (const auto& r : weva::kDefaults)
    for (int cv = r.first; cv <= r.last; ++cv) v.emplace_back(cv, static_cast<Integer>(r.value));
  return v;
}

// ---- cls_Weva ----

namespace {
// Signal i owns CVs 150+12i onward: object address at +0 and +1, mask group at +2, two digits at
// +3, mode-4 aspects from +4. Signal 2 starts at CV 174.
Long block(Integer i) { return 150 + 12 * static_cast<Long>(i); }
// Signal group g, aspect s: g=1 and s=10 give 150 + 16 + 8 + 2 = 176.
Long aspect_cv(Integer g, Integer s) { return 150 + 16 * (s / 8) + 8 * g + s % 8; }
// g=1 and s=3 give 257 + 1 + 6 = 264; with s below 16 and g 0 or 1 the result stays within 257 to
// 288.
Long blink_cv(Integer g, Integer s) { return 257 + g + 2 * static_cast<Long>(s); }
}  // namespace

cls_Weva::cls_Weva() : cv_(std::make_shared<cls_Wevax_CV_coll>()) { Set_Default_CVs(); }

void cls_Weva::Set_Default_CVs() {
  for (const auto& [cv, value] : Weva_Default_CVs()) cv_->Add_CV(cv, value);
}

// Takes a long so a repacked value is range-checked before it is narrowed to Integer; on false
// nothing is stored and callers raise no event.
bool cls_Weva::store_byte(Long cv, long value) {
  if (value < 0 || value > 255) return false;
  cv_->set_Wert(cv, static_cast<Integer>(value));
  return true;
}

void cls_Weva::raise(Long cv) {
  // Reports the value read back, so a CV missing from the image is reported as 0.
  if (ChangeCV) ChangeCV(cv, cv_->Wert(cv));
}

void cls_Weva::set_bit_event(Long cv, Integer bit, bool on) {
  cv_->set_Wert(cv, Change_Bit(cv_->Wert(cv), bit, on));
  raise(cv);
}

// The low part goes to lo_cv and the high part to lo_cv+1, and both are raised, low first.
void cls_Weva::set_split(Long lo_cv, Integer value) {
  cv_->set_Wert(lo_cv, Adr_Low6(value));
  cv_->set_Wert(lo_cv + 1, Adr_High5(value));
  raise(lo_cv);
  raise(lo_cv + 1);
}

Integer cls_Weva::Hauptadresse() const { return Adr_Join(cv_->Wert(1), cv_->Wert(9)); }
// Unlike set_Zusatzadresse, this stores CVs 1 and 9 without raising any event.
void cls_Weva::set_Hauptadresse(Integer value) {
  cv_->set_Wert(1, Adr_Low6(value));
  cv_->set_Wert(9, Adr_High5(value));
}

// Extra address i uses CVs 66+2i and 67+2i; i=1 uses 68 and 69.
Integer cls_Weva::Zusatzadresse(Integer i) const { return Adr_Join(cv_->Wert(66 + 2 * i), cv_->Wert(67 + 2 * i)); }
void cls_Weva::set_Zusatzadresse(Integer i, Integer value) { set_split(66 + 2 * i, value); }

Integer cls_Weva::Objektadresse(Integer i) const { return Objadr_from_CVs(cv_->Wert(block(i)), cv_->Wert(block(i) + 1)); }
void cls_Weva::set_Objektadresse(Integer i, Integer address) {
  cv_->set_Wert(block(i), Objadr_CV_Low(address));
  cv_->set_Wert(block(i) + 1, Objadr_CV_High(address));
  raise(block(i));
  raise(block(i) + 1);
}

Integer cls_Weva::Vorsignal(Integer i) const { return Get_Zehner(cv_->Wert(block(i) + 3)); }
void cls_Weva::set_Vorsignal(Integer i, Integer digit) {
  // If the repacked CV falls outside 0 to 255, the old value stays and no event fires.
  if (store_byte(block(i) + 3, Set_Zehner(cv_->Wert(block(i) + 3), digit))) raise(block(i) + 3);
}

Integer cls_Weva::AnzSignalbilder(Integer i) const { return Get_Einer(cv_->Wert(block(i) + 3)); }
void cls_Weva::set_AnzSignalbilder(Integer i, Integer digit) {
  if (store_byte(block(i) + 3, Set_Einer(cv_->Wert(block(i) + 3), digit))) raise(block(i) + 3);
}

Integer cls_Weva::Signalmaskgruppe(Integer i) const { return cv_->Wert(block(i) + 2); }
bool cls_Weva::Signalmask(Integer i, Integer bit) const { return Get_Bit(cv_->Wert(block(i) + 2), bit) != 0; }
void cls_Weva::set_Signalmask(Integer i, Integer bit, bool on) { set_bit_event(block(i) + 2, bit, on); }

bool cls_Weva::Signalbildzustand_Mode4(Integer i, Integer j, Integer bit) const {
  return Get_Bit(cv_->Wert(block(i) + 4 + j), bit) != 0;
}
void cls_Weva::set_Signalbildzustand_Mode4(Integer i, Integer j, Integer bit, bool on) {
  set_bit_event(block(i) + 4 + j, bit, on);
}

Integer cls_Weva::TagNachtAdresse() const { return Adr_Join(cv_->Wert(72), cv_->Wert(73)); }
void cls_Weva::set_TagNachtAdresse(Integer value) { set_split(72, value); }

bool cls_Weva::Signalbildzustand(Integer g, Integer s, Integer bit) const {
  return Get_Bit(cv_->Wert(aspect_cv(g, s)), bit) != 0;
}
void cls_Weva::set_Signalbildzustand(Integer g, Integer s, Integer bit, bool on) {
  set_bit_event(aspect_cv(g, s), bit, on);
}

bool cls_Weva::Blinkzustand(Integer g, Integer s, Integer bit) const {
  return Get_Bit(cv_->Wert(blink_cv(g, s)), bit) != 0;
}
void cls_Weva::set_Blinkzustand(Integer g, Integer s, Integer bit, bool on) {
  // Aspects 16 and above are refused by the setter only; the getter reads whatever CV blink_cv
  // gives.
  if (s >= 16) return;
  set_bit_event(blink_cv(g, s), bit, on);
}

Integer cls_Weva::CV_Wert(Long cv) const { return cv_->Wert(cv); }
void cls_Weva::set_CV_Wert(Long cv, Integer value) {
  cv_->set_Wert(cv, value);
  raise(cv);
}

Integer cls_Weva::CV_Bit(Long cv, Integer bit) const { return Get_Bit(cv_->Wert(cv), bit); }
void cls_Weva::set_CV_Bit(Long cv, Integer bit, bool on) {
  cv_->set_Wert(cv, Change_Bit(cv_->Wert(cv), bit, on));
  // Raises ChangeCVBit with the bit read back instead of ChangeCV.
  if (ChangeCVBit) ChangeCVBit(cv, bit, Get_Bit(cv_->Wert(cv), bit));
}

Integer cls_Weva::Get_UA(Integer i) const {
  const Integer x = cv_->Wert(33);
  // CV 33 holds two decimal digits: the default 10 gives 0 for i=0 and 1 for i=1.
  if (i == 0) return x % 10;
  if (i == 1) return x / 10;
  return 0;
}

void cls_Weva::Set_UA(Integer i, Integer value) {
  if (i != 0 && i != 1) return;
  Integer d[2] = {Get_UA(0), Get_UA(1)};
  // An unchanged digit stores nothing and raises no event. With CV 33 at 10, Set_UA(0, 3) stores
  // 13.
  if (d[i] == value) return;
  d[i] = value;
  if (store_byte(33, static_cast<long>(d[1]) * 10 + d[0])) raise(33);
}

Integer cls_Weva::Get_IZ(Integer i) const {
  const Integer ua = Get_UA(i);
  // Address digits 0 to 3 select CVs 3 to 6; a digit of 4 or more reads as 0 and cannot be
  // written.
  return ua < 4 ? cv_->Wert(ua + 3) : 0;
}

void cls_Weva::Set_IZ(Integer i, Integer value) {
  const Integer ua = Get_UA(i);
  if (ua >= 4) return;
  if (store_byte(ua + 3, value)) raise(ua + 3);
}

Integer cls_Weva::Get_Einzel(Integer bit) const { return CV_Bit(40, bit); }
void cls_Weva::Set_Einzel(Integer bit, bool on) { set_CV_Bit(40, bit, on); }
Integer cls_Weva::Get_Input(Integer bit) const { return CV_Bit(2, bit); }
void cls_Weva::Set_Input(Integer bit, bool on) { set_CV_Bit(2, bit, on); }

Integer cls_Weva::InputMode(Integer i) const {
  if (i == 0) return Get_Einer(cv_->Wert(71));
  if (i == 1) return Get_Zehner(cv_->Wert(71));
  return 0;
}

void cls_Weva::set_InputMode(Integer i, Integer digit) {
  const Integer x = cv_->Wert(71);
  if (i == 0 && !store_byte(71, Set_Einer(x, digit))) return;
  if (i == 1 && !store_byte(71, Set_Zehner(x, digit))) return;
  // An i other than 0 or 1 stores nothing but still raises CV 71.
  raise(71);
}

// In CV 48, i=1 and j=0 give bit 2 here and bit 6 for BlinkenInv.
Integer cls_Weva::BlinkenOn(Integer i, Integer j) const { return CV_Bit(48, 2 * i + j); }
Integer cls_Weva::BlinkenInv(Integer i, Integer j) const { return CV_Bit(48, 2 * i + 4 + j); }

// CV 47 holds the on time in its high nibble and the off time in its low one.
Integer cls_Weva::BlinkenEinzeit() const { return Get_High_Nibble(static_cast<Byte>(cv_->Wert(47))); }
void cls_Weva::set_BlinkenEinzeit(Integer n) {
  if (store_byte(47, Set_High_Nibble(static_cast<Byte>(cv_->Wert(47)), n))) raise(47);
}
Integer cls_Weva::BlinkenAuszeit() const { return Get_Low_Nibble(static_cast<Byte>(cv_->Wert(47))); }
void cls_Weva::set_BlinkenAuszeit(Integer n) {
  if (store_byte(47, Set_Low_Nibble(static_cast<Byte>(cv_->Wert(47)), n))) raise(47);
}

Integer cls_Weva::LichtMode(Integer i) const {
  if (i == 0) return Get_Einer(cv_->Wert(70));
  if (i == 1) return Get_Zehner(cv_->Wert(70));
  return 0;
}

void cls_Weva::set_LichtMode(Integer i, Integer mode) {
  // Runs when the units digit is not yet 4, the new mode is 4 and CV 150 still holds its default
  // 68, whichever digit is being set.
  if (Get_Einer(cv_->Wert(70)) != 4 && mode == 4 && cv_->Wert(150) == 68) Init_Mode4_Signals();
  Integer x = cv_->Wert(70);
  if (i == 0) {
    // Mode 4 binds both digits: setting either digit to 4 sets both, and leaving 4 makes the other
    // digit follow. CV 70 at 44 with set_LichtMode(1, 2) becomes 22.
    const bool follow = Get_Zehner(x) == 4;
    x = Set_Einer(x, mode);
    if (mode == 4) x = Set_Zehner(x, 4);
    else if (follow) x = Set_Zehner(x, mode);
  } else if (i == 1) {
    const bool follow = Get_Einer(x) == 4;
    x = Set_Zehner(x, mode);
    if (mode == 4) x = Set_Einer(x, 4);
    else if (follow) x = Set_Einer(x, mode);
  }
  if (!store_byte(70, x)) return;
  raise(70);
  // The only setter that asks the GUI to refresh itself.
  if (UpdateGUI) UpdateGUI();
}

void cls_Weva::Print_all_CVs() const {
  for (const auto& c : cv_->NewEnum()) {
    // The number and value are read and nothing is done with them.
    [[maybe_unused]] const Long num = c->Num;
    [[maybe_unused]] const Integer wert = c->Wert;
  }
}

void cls_Weva::ProgCV(Long cv, Integer value) {
  cv_->set_Wert(cv, value);
  // Reports the value as passed in, even for a CV that is not in the image.
  if (ChangeCV) ChangeCV(cv, value);
}

void cls_Weva::Init_Mode4_Signals() {
  // Signals 0 to 7 get object addresses 16, 20, ..., 44, each raising events through
  // set_Objektadresse. CV 153 is then set to 8 and CVs 152 and 158 to 161 to 0.
  for (Integer k = 0; k < 8; ++k) set_Objektadresse(k, static_cast<Integer>((k + 4) * 4));
  for (Long cv : {152, 153, 158, 159, 160, 161}) ProgCV(cv, cv == 153 ? 8 : 0);
}
