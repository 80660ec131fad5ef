#include "tests/sounddesk/sounddesk_fixture.h"

#include "common/platform/known_folders.h"
#include "sounddesk/project/Clear_Project.h"

namespace sdtest {

void SounddeskTest::SetUp() {
  ContextTest::SetUp();
  ctx_ = &install<sounddesk::SounddeskContext>();
  // The model only reads the shared data: the shipped folder serves without a copy.
  known_folders::Set_Shared_Data_Paths(known_folders::Shipped_Data_Folder());
  ASSERT_EQ(sounddesk::Init_Globals(), "");
  sounddesk::Clear_Project();
}

void SounddeskTest::use_small_tables() {
  const std::string dir = testenv::fixtures() + "/sounddesk/";
  c().TQ_CVs_Path = dir + "TQ_CVs.csv";
  c().TR_CVs_Path = dir + "TR_CVs.csv";
  c().CV_Hilfe_Path = dir + "CV_Hilfe_Texte.csv";
}

void SounddeskTest::load_table(bool tr) { project().CDecoder.set_Flashtyp(tr ? 3 : 1); }

sounddesk::cls_Lokset& SounddeskTest::set(Integer nr) {
  return sounddesk::As_Sound_Lokset(*project().Loksets.Get_Obj(nr));
}

void SounddeskTest::make_current(Integer nr) { c().AktLokset = project().Loksets.Get_Obj(nr); }

void SounddeskTest::add_sample(Integer n, Integer art, Integer fnr) {
  auto& s = c().Samples[static_cast<std::size_t>(n)];
  s.ART = art;
  s.FNR = fnr;
  s.NAME = "s" + std::to_string(n) + ".wav";
}

}  // namespace sdtest
