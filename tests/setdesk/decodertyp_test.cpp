// setdesk's decoder-type table: groups, fallbacks and the class an id leaves alone.
#include <gtest/gtest.h>

#include <set>

#include "setdesk/mod_decodertyp.h"
#include "tests/setdesk/setdesk_fixture.h"

namespace {

class Decodertyp : public sdtest::SetdeskTest {
 protected:
  // Lookup reads the id from c().Dec_Startbyte and writes the name, class and highest CV back into
  // the context.
  void look_up(int id) {
    c().Dec_Startbyte = static_cast<Byte>(id);
    setdesk::Lookup_Decodertyp();
  }
};

TEST_F(Decodertyp, GroupsGiveNameClassAndHighestCv) {
  struct Case {
    int id;
    const char* name;
    Long klasse;
    Integer max_cv;
  };
  const Case cases[] = {{0, "TR 0", 3, 1024},        {10, "TR 10", 3, 1024},     {64, "TRxxx", 3, 1024},
                        {127, "TRxxx", 3, 1024},     {128, "Decoder", 2, 1024},  {255, "Decoder", 2, 1024},
                        {166, "TQ 166", 2, 1023},    {185, "TQ 185", 2, 1024},   {200, "TQ 200", 1, 256},
                        {131, "Decoder", 2, 1024},   {254, "TQ 254", 2, 1024}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.id);
    // The class is reset before each lookup so that an id which leaves the class unchanged shows
    // 0, not the class of the case before.
    c().CVSet_Klasse = 0;
    look_up(k.id);
    EXPECT_EQ(c().Dec_Name, k.name);
    EXPECT_EQ(c().CVSet_Klasse, k.klasse);
    EXPECT_EQ(c().Max_CV, k.max_cv);
  }
}

TEST_F(Decodertyp, SomeIdsKeepTheClass) {
  look_up(200);
  EXPECT_EQ(c().CVSet_Klasse, 1);
  // 240 leaves the class at 1 from the lookup of 200, while name and highest CV still change.
  look_up(240);
  EXPECT_EQ(c().CVSet_Klasse, 1);
  EXPECT_EQ(c().Max_CV, 1024);
  EXPECT_EQ(c().Dec_Name, "TQ 240");
}

TEST_F(Decodertyp, NinetySevenListedIdsEachWithItsOwnName) {
  std::set<std::string> names;
  int listed = 0;
  for (int id = 0; id < 256; ++id) {
    const auto info = setdesk::Decodertyp_Of(static_cast<Byte>(id));
    // "Decoder" and "TRxxx" are the fallback names; each of the other 97 ids has a name of its
    // own.
    if (info.Name == "Decoder" || info.Name == "TRxxx") continue;
    ++listed;
    names.insert(info.Name);
  }
  EXPECT_EQ(listed, 97);
  EXPECT_EQ(names.size(), 97u);
}

}  // namespace
