/*
 * Queues CV writes for main-track programming and hands them out one send at a time. add checks
 * the range and refuses an out-of-range write with a log line. It then replaces waiting writes to
 * the same target, or drops the new write when the same value is already in its last send, before
 * appending an entry with its send count. take returns a copy of the oldest entry and removes it
 * after its last send. The locomotive collection gates both calls on its Link_Active callback.
 */
#include "common/dcc/cls_POM_CV_coll.h"

#include "common/ui/text_table.h"

namespace dcc {

std::shared_ptr<cls_POM_CV> POM_Queue::add(Integer adresse, Long cv, Integer bit, Integer wert) {
  // The bit queue accepts only the values 0 and 1.
  const int max_value = bits_ ? 1 : 255;
  if (cv < 1 || cv > 1024 || wert < 0 || wert > max_value) {
    std::string line = OwnText(bits_ ? "dcc_pom_bit_write_refused" : "dcc_pom_write_refused") + " " +
                       std::to_string(adresse) + ", " + std::to_string(cv) + ", ";
    if (bits_) line += std::to_string(bit) + ", ";
    if (log_) log_->Print_List(line + std::to_string(wert));
    return nullptr;
  }
  std::string key = std::to_string(adresse) + " " + std::to_string(cv) + " ";
  if (bits_) key += std::to_string(bit) + " ";
  key += std::to_string(wert);

  // A copy of the items, so Remove inside the loop does not disturb the walk. Walking backwards
  // keeps the lower positions valid after a removal, and Remove takes 1-based positions, hence i +
  // 1.
  const auto items = list_.items();
  for (std::size_t i = items.size(); i-- > 0;) {
    const cls_POM_CV& w = *items[i];
    if (w.DCC_Adresse != adresse || w.CVNum != cv || (bits_ && w.CVBit != bit)) continue;
    // More than one send left: the waiting write is replaced. Exactly one left means it is in its
    // last send, so it is left to finish.
    if (w.RepeatCnt > 1) {
      list_.Remove(i + 1);
    } else if (w.CVWert == wert) {
      return nullptr;  // the same value is in its last send
    }
  }
  auto w = std::make_shared<cls_POM_CV>();
  w->DCC_Adresse = adresse;
  w->CVNum = cv;
  w->CVBit = bits_ ? bit : 0;
  w->CVWert = static_cast<Byte>(wert);
  w->RepeatCnt = bits_ ? 6 : 4;
  list_.Add(w, key);
  return w;
}

std::optional<cls_POM_CV> POM_Queue::take() {
  // Position 1 is the oldest entry. A copy is returned because the entry may be removed just
  // below.
  auto oldest = list_.Item(1);
  if (!oldest) return std::nullopt;
  cls_POM_CV copy;
  copy.DCC_Adresse = oldest->DCC_Adresse;
  copy.CVNum = oldest->CVNum;
  copy.CVBit = oldest->CVBit;
  copy.CVWert = oldest->CVWert;
  // A byte write enters with 4 sends. It is returned by 4 successive calls and removed on the 4th,
  // so its sends fill consecutive slots.
  if (--oldest->RepeatCnt <= 0) list_.Remove(1);
  return copy;
}

std::shared_ptr<cls_POM_CV> cls_POM_CV_coll::Add_CV_Write(Integer adresse, Long cv, Integer wert) {
  if (!Link_Active || !Link_Active()) return nullptr;
  return add(adresse, cv, 0, wert);
}

std::optional<cls_POM_CV> cls_POM_CV_coll::Get_CV() {
  if (!Link_Active || !Link_Active()) return std::nullopt;
  return take();
}

}  // namespace dcc
