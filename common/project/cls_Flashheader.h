#pragma once
// The directory of a sound image as numbers: addresses, counts and identification bytes, filled by
// the image reader and the image builder. An index outside an array's range throws
// std::out_of_range, except that Schaltwerk_Adress reads 0 from 32 on.

#include <array>

#include "common/platform/vb.h"

class cls_Flashheader {
 public:
  Integer Dampfsets_used_cnt = 0;
  Integer Dieselsets_used_cnt = 0;
  Byte Coll_Ersteller = 0;
  Long Coll_Name_Adress = 0;
  Long Reset_Set_Adress = 0;
  Long Flash_Len = 0;
  Long SampleEventTab_Adress = 0;
  Integer SampleEvents_per_Sample = 0;
  Integer SampleEvent_Parameter = 0;
  Long Script_Adress = 0;
  Byte MinVersion = 0;
  Integer Loksets_used_cnt = 0;
  Integer First_Lokset = 0;
  Long MFX_Adress = 0;
  Long MFX_Len = 0;
  Long GUI_Adress = 0;
  Long GUI_Len = 0;
  Long CVSet_Adress = 0;
  Long CVSet_Len = 0;

  Long Dampfset_Adress(Integer i) const;  // 0..31
  void set_Dampfset_Adress(Integer i, Long v);
  Long Dieselset_Adress(Integer i) const;  // 0..31
  void set_Dieselset_Adress(Integer i, Long v);
  Long Lokset_Adress(Integer i) const;  // 0..63
  void set_Lokset_Adress(Integer i, Long v);
  Long Schaltwerk_Adress(Integer i) const;  // 0..31; 32 and above read 0
  void set_Schaltwerk_Adress(Integer i, Long v);
  Byte Coll_ID(Integer i) const;  // 0..2
  void set_Coll_ID(Integer i, Byte v);

 private:
  std::array<Long, 32> dampf_{};
  std::array<Long, 32> diesel_{};
  std::array<Long, 64> lokset_{};
  std::array<Long, 32> schaltwerk_{};
  std::array<Byte, 3> coll_id_{};
};
