// The simulated decoders keep their own copy of what a decoder knows of itself; these tests keep
// that copy equal to the programs' tables, so a change on either side is noticed.
#include <gtest/gtest.h>

#include "common/cv/mod_decodertypen.h"
#include "cvdesk/accessory/weva_defaults.h"
#include "tools/devsim/decoder_facts.h"

namespace {

TEST(DecoderFacts, HighestCvOfEveryTypeIdMatchesTheModelTable) {
  for (int id = -1; id <= 255; ++id)
    EXPECT_EQ(devsim::highest_cv_of_type(id), Decoder_Type_Row_of(static_cast<Integer>(id)).Max_CV) << "type " << id;
}

TEST(DecoderFacts, WevaFactoryCvsMatchTheConfiguratorsDefaults) {
  ASSERT_EQ(devsim::kWevaFactoryCvs.size(), weva::kDefaults.size());
  for (std::size_t i = 0; i < weva::kDefaults.size(); ++i) {
    EXPECT_EQ(devsim::kWevaFactoryCvs[i].first, weva::kDefaults[i].first) << "range " << i;
    EXPECT_EQ(devsim::kWevaFactoryCvs[i].last, weva::kDefaults[i].last) << "range " << i;
    EXPECT_EQ(devsim::kWevaFactoryCvs[i].value, weva::kDefaults[i].value) << "range " << i;
  }
}

}  // namespace
