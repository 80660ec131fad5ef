/*
 * Gives each project sample a decoder slot in Slot_Tab and stores that slot in the sample's FNR.
 * Assignment::run first clears the table and validates the used sets. It then fills empty steam
 * levels, places steam chuff runs on consecutive slots, lets diesel-set samples and then other
 * project samples keep their old slots where still free, and finally hands out the lowest free
 * slots from the cursor p_. Any step can throw Slot_Failure, which Assign_Sample_Slots turns into
 * a true result. Build_Sample_List fills the script editor's list separately.
 */
#include "sounddesk/package/sample_slots.h"

#include <cstddef>
#include <string>

#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

constexpr Integer kLastSlot = 259;

std::size_t slot_index(Integer i) { return static_cast<std::size_t>(i); }

Slot_Failure no_room() { return {"sd_slots_no_room", ""}; }

// A value of a set that the assignment cannot follow: its record, key and value.
Slot_Failure set_outside(const char* set, std::size_t s, const std::string& key, long long value) {
  return {"sd_slots_set_outside", std::string(set) + " " + std::to_string(s) + ": " + key + " " + std::to_string(value)};
}

// sample(step, level, chuff) and StartSlot(step, level) of a steam set.
Integer& chuff(DSet_Rec& d, Integer k, Integer l, Integer j) { return d.sample[slot_index(k + 10 * (l + 3 * j))]; }
// Run start index k + 10*l; for step 2 and level 1 that is 12.
Integer& run_start(DSet_Rec& d, Integer k, Integer l) { return d.StartSlot[slot_index(k + 10 * l)]; }

// The diesel/electric set entries the assignment considers (the set's bounds are checked first).
Integer last_diesel_entry(const DiSet_Rec& d) { return d.STUFEN * 3 + 2 + (d.TYP == 2 ? 1 : 0); }

class Assignment {
 public:
  explicit Assignment(SounddeskContext& c) : c_(c), tab_(c.Slot_Tab) {}

  void run() {
    // tab_ refers to the context's Slot_Tab itself, so anything assigned before a throw stays in
    // the project.
    tab_.fill(0);
    check_set_bounds();
    fill_levels();
    place_runs();
    // Diesel set samples claim their old slots before other samples do, so they win any clash.
    for (auto& d : c_.DiSets)
      if (d.used != 0)
        for (Integer j = 0; j <= last_diesel_entry(d); ++j) keep(d.sample[slot_index(j)]);
    for (Integer i = 1; i <= kLastProjectSlot; ++i)
      if (other_sample(i)) keep(i);
    // New slots are handed out only after every keep, so a slot that a sample still holds is never
    // given to another.
    for (auto& d : c_.DiSets)
      if (d.used != 0)
        for (Integer j = 0; j <= last_diesel_entry(d); ++j) give_new(d.sample[slot_index(j)]);
    for (Integer i = 1; i <= kLastProjectSlot; ++i)
      if (other_sample(i)) give_new(i);
    // System sound slots always map to themselves, whatever happened before.
    for (Integer i = kFirstSystemSound; i <= kLastSlot; ++i) tab_[slot_index(i)] = i;
  }

 private:
  // Set entries name samples 0..259 only: check_set_bounds saw to it.
  Sample_Rec& sample(Integer m) { return c_.Samples.at(slot_index(m)); }
  // Set samples (type kSetSampleArt and above) get slots only through their sets, never through
  // this path.
  bool other_sample(Integer i) { return c_.Samples[slot_index(i)].ART > 0 && c_.Samples[slot_index(i)].ART < kSetSampleArt; }

  // Steps, chuffs and entries of the used sets within their arrays, their samples within the table.
  void check_set_bounds() {
    for (std::size_t s = 0; s < c_.DSets.size(); ++s) {
      DSet_Rec& d = c_.DSets[s];
      if (d.used == 0) continue;
      // These bounds keep steps within 0..9 and chuffs within 0..15, the ranges the chuff index
      // formula uses.
      if (d.STUFEN < 0 || d.STUFEN > 9) throw set_outside("DSet", s, "STUFEN", d.STUFEN);
      if (d.SLOTS < 0 || d.SLOTS > 15) throw set_outside("DSet", s, "SLOTS", d.SLOTS);
      for (Integer k = 0; k <= d.STUFEN; ++k)
        for (Integer l = 0; l <= 2; ++l)
          for (Integer j = 0; j <= d.SLOTS; ++j)
            if (chuff(d, k, l, j) >= kSampleCount)
              throw set_outside("DSet", s, "Sample " + std::to_string(k) + "," + std::to_string(l) + "," + std::to_string(j),
                                chuff(d, k, l, j));
    }
    for (std::size_t s = 0; s < c_.DiSets.size(); ++s) {
      const DiSet_Rec& d = c_.DiSets[s];
      if (d.used == 0) continue;
      // This allows at most 64 entries, 0..63.
      if (d.STUFEN < 0 || last_diesel_entry(d) > 63) throw set_outside("DiSet", s, "STUFEN", d.STUFEN);
      for (Integer j = 0; j <= last_diesel_entry(d); ++j)
        if (d.sample[slot_index(j)] >= kSampleCount)
          throw set_outside("DiSet", s, "SAMPLE " + std::to_string(j) + ",", d.sample[slot_index(j)]);
    }
  }

  void fill_levels() {
    for (auto& d : c_.DSets) {
      if (d.used == 0) continue;
      for (Integer k = 0; k <= d.STUFEN; ++k)
        for (Integer l = 0; l <= 2; ++l) {
          run_start(d, k, l) = 0;
          for (Integer j = 0; j <= d.SLOTS; ++j) {
            // An empty level 1 or 2 entry takes the level 0 sample of the same step and chuff. FNR
            // is cleared so that the old slot is not kept and place_runs decides the slot.
            if (chuff(d, k, l, j) == 0) chuff(d, k, l, j) = chuff(d, k, 0, j);
            if (chuff(d, k, l, j) > 0) sample(chuff(d, k, l, j)).FNR = 0;
          }
        }
    }
  }

  // The first slot x whose run of n + 1 slots holds the same samples; 0 when none does.
  Integer same_run(DSet_Rec& d, Integer k, Integer l) {
    for (Integer x = 1; x <= 251; ++x) {
      // Once a run passes slot 259, every later x does too, so the search stops. With SLOTS 15 the
      // last x tried is 244.
      if (x + d.SLOTS > kLastSlot) return 0;  // a run reaching past the table is no match
      bool same = true;
      for (Integer j = 0; j <= d.SLOTS && same; ++j) same = tab_[slot_index(x + j)] == chuff(d, k, l, j);
      if (same) return x;
    }
    return 0;
  }

  void place_runs() {
    // The cursor p_ restarts at slot 1. After this, place_runs and give_new search only from p_
    // upward.
    p_ = 1;
    for (auto& d : c_.DSets) {
      if (d.used == 0) continue;
      for (Integer k = 0; k <= d.STUFEN; ++k)
        for (Integer l = 0; l <= 2; ++l) {
          if (const Integer x = same_run(d, k, l); x > 0) {
            run_start(d, k, l) = x;
            continue;
          }
          Integer q = p_;
          for (;; ++q) {
            // The whole run, q..q+SLOTS, must fit within the project slots.
            if (q + d.SLOTS > kLastProjectSlot) throw no_room();
            bool free = true;
            for (Integer j = 0; j <= d.SLOTS && free; ++j) free = tab_[slot_index(q + j)] == 0;
            if (free) break;
          }
          // The next run's search starts at this run's start.
          p_ = q;
          run_start(d, k, l) = q;
          for (Integer j = 0; j <= d.SLOTS; ++j) {
            const Integer m = chuff(d, k, l, j);
            tab_[slot_index(q + j)] = m;
            // A sample used at several chuff positions ends with the FNR of the last slot written
            // for it.
            if (m > 0) sample(m).FNR = q + j;
          }
        }
    }
  }

  // Sample m keeps its slot while that is free (or already its own).
  void keep(Integer m) {
    if (m <= 0) return;
    Sample_Rec& s = sample(m);
    const Integer f = s.FNR;
    // A stored slot outside 0..kLastProjectSlot is dropped, so give_new gives a fresh one.
    if (f < 0 || f > kLastProjectSlot) {
      s.FNR = 0;  // no slot of a project sample (257..259 would play a system sound): a new one
      return;
    }
    if (f == 0) return;
    // A free slot is claimed, a slot that already holds m is left as it is, and a slot that holds
    // another sample clears FNR.
    if (tab_[slot_index(f)] == 0)
      tab_[slot_index(f)] = m;
    else if (tab_[slot_index(f)] != m)
      s.FNR = 0;
  }

  void give_new(Integer m) {
    if (m <= 0) return;
    Sample_Rec& s = sample(m);
    // A nonzero FNR means keep or place_runs has already secured a slot for this sample.
    if (s.FNR != 0) return;
    while (p_ <= kLastProjectSlot && tab_[slot_index(p_)] != 0) ++p_;
    if (p_ > kLastProjectSlot) throw no_room();
    s.FNR = p_;
    tab_[slot_index(p_)] = m;
  }

  SounddeskContext& c_;
  std::array<Integer, kSampleCount>& tab_;
  Integer p_ = 1;
};

}  // namespace

bool Assign_Sample_Slots(Slot_Failure* why) {
  try {
    // A throw from any step leaves the partial table in place; only the cause is passed out.
    Assignment(ctx()).run();
  } catch (const Slot_Failure& f) {
    if (why) *why = f;
    return true;
  }
  return false;
}

void Build_Sample_List(SampleList& list) {
  const SounddeskContext& c = ctx();
  list.Count = 0;
  auto pass = [&](Integer lo, Integer hi) {
    // Stopping below kSampleCount keeps the loop inside Samples even when Max_Sample_Nr is larger.
    for (Integer i = 1; i <= c.Max_Sample_Nr && i < kSampleCount; ++i) {
      const Sample_Rec& s = c.Samples[slot_index(i)];
      // Once the list is full, the remaining samples are skipped in this pass and in every later
      // one.
      if (s.ART < lo || s.ART > hi || list.Count >= SampleList::kCapacity) continue;
      list.Text[slot_index(list.Count)] = s.NAME;
      list.ID[slot_index(list.Count)] = i;
      list.Nr[slot_index(list.Count)] = s.ART;
      ++list.Count;
    }
  };
  // Types outside the three passes, such as 0, are never listed.
  pass(1, 127);
  pass(128, 253);
  pass(kSetSampleArt, kSetSampleArt);
}

}  // namespace sounddesk
