#pragma once
// The queues of CV writes on the main track: byte writes to locomotive decoders, byte writes and
// bit writes to accessory decoders. A write goes out in consecutive packet slots, 4 times (a bit
// write 6 times); a newer write to the same CV (and bit) replaces one still waiting, but a write in
// its last send is left to finish, and the same value then is not queued again. Keys are the
// decimal fields joined by blanks: "address CV value" ("address CV bit value" for bits).
//
// A CV outside 1 to 1024 or a value outside 0 to 255 (a bit value other than 0 or 1) is refused
// with one log line: nothing is queued.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/dcc/dcc_log.h"
#include "common/dcc/keyed_list.h"
#include "common/platform/vb.h"

namespace dcc {

struct cls_POM_CV {
  Integer DCC_Adresse = 0;  // locomotive address, or accessory output address
  Long CVNum = 0;
  Integer CVBit = 0;        // bit position (bit queue only)
  Byte CVWert = 0;          // value; in the bit queue the bit value
  Integer RepeatCnt = 0;    // sends left
};

class POM_Queue {
 public:
  std::size_t Count() const { return list_.Count(); }
  std::shared_ptr<cls_POM_CV> Item(std::size_t position) const { return list_.Item(position); }
  std::shared_ptr<cls_POM_CV> Item(const std::string& key) const { return list_.Item(key); }
  std::vector<std::shared_ptr<cls_POM_CV>> NewEnum() const { return list_.items(); }

 protected:
  POM_Queue(bool bits, const Debug_Log* log) : bits_(bits), log_(log) {}
  std::shared_ptr<cls_POM_CV> add(Integer adresse, Long cv, Integer bit, Integer wert);
  std::optional<cls_POM_CV> take();

 private:
  const bool bits_;
  const Debug_Log* log_;
  Keyed_List<cls_POM_CV> list_;
};

// Byte writes to locomotive decoders; works only while the link runs.
class cls_POM_CV_coll : public POM_Queue {
 public:
  explicit cls_POM_CV_coll(const Debug_Log* log = nullptr) : POM_Queue(false, log) {}
  // Whether the link runs (its Send_DCC_Active); unset counts as off.
  std::function<bool()> Link_Active;
  std::shared_ptr<cls_POM_CV> Add_CV_Write(Integer adresse, Long cv, Integer wert);
  std::optional<cls_POM_CV> Get_CV();
};

// Byte writes to accessory decoders.
class cls_acc_POM_CV_coll : public POM_Queue {
 public:
  explicit cls_acc_POM_CV_coll(const Debug_Log* log = nullptr) : POM_Queue(false, log) {}
  std::shared_ptr<cls_POM_CV> Add_CV_Write(Integer adresse, Long cv, Integer wert) { return add(adresse, cv, 0, wert); }
  std::optional<cls_POM_CV> Get_CV() { return take(); }
};

// Bit writes to accessory decoders.
class cls_acc_POM_CV_Bit_coll : public POM_Queue {
 public:
  explicit cls_acc_POM_CV_Bit_coll(const Debug_Log* log = nullptr) : POM_Queue(true, log) {}
  std::shared_ptr<cls_POM_CV> Add_CV_Write(Integer adresse, Long cv, Integer bit, Integer wert) {
    return add(adresse, cv, bit, wert);
  }
  std::optional<cls_POM_CV> Get_CV() { return take(); }
};

}  // namespace dcc
