#pragma once
// Ground of the feature tests: cvdesk's context, the empty start-up project on the TR line with the
// shipped CV definitions, a fixed-width caption measure (100 twips a character), the fixed
// features, and a sink that records the buttons the drawing places.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "cvdesk/mapping/cls_FTypen.h"
#include "cvdesk/mapping/feature_drawing.h"
#include "cvdesk/mapping/mod_features.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "tests/support/test_env.h"

namespace feature_test {

// Appends a script to the project whose states query the given keys (parameter 0 of command 4:
// a key code - 1, or 32 and more for the key in CV 948 + p).
inline cls_script& query_script(const std::string& name, std::initializer_list<Long> queries) {
  cls_script& s = Project_Scripts().AddScript();
  s.set_Name(name);
  Long i = 0;
  for (Long p : queries) {
    s.ScriptState(i).set_Command(4);
    s.ScriptState(i).set_Parameter(0, p);
    ++i;
  }
  s.set_State_Count(i);
  return s;
}

struct Recorder : Feature_Button_Sink {
  std::vector<Feature_Button> buttons;
  int removals = 0;
  Long frame_width = 2800;

  void Remove_Feature_Buttons() override {
    buttons.clear();
    ++removals;
  }
  void Add_Feature_Button(const Feature_Button& b) override { buttons.push_back(b); }
  Long Unused_Frame_Width() const override { return frame_width; }
  Long Unused_Left_Base() const override { return 120; }
  Long Unused_Top_Base() const override { return 520; }

  // Captions of key row r, left to right, and of the unused frame in drawing order.
  std::vector<std::string> row(int r) const {
    std::vector<std::string> out;
    for (const auto& b : buttons)
      if (!b.Unused && b.Top == Tasten_Zeile_Top(static_cast<Integer>(r))) out.push_back(b.Caption);
    return out;
  }
  std::vector<std::string> unused() const {
    std::vector<std::string> out;
    for (const auto& b : buttons)
      if (b.Unused) out.push_back(b.Caption);
    return out;
  }
  const Feature_Button* find(const std::string& caption) const {
    for (const auto& b : buttons)
      if (b.Caption == caption) return &b;
    return nullptr;
  }
};

class FeatureTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    c = &install<CvdeskContext>();
    c->TQ_CVs_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/TQ_CVs.csv";
    c->TR_CVs_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/TR_CVs.csv";
    c->CV_Hilfe_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/CV_Hilfe_Texte.csv";
    c->Feature_Text_Width = [](const std::string& s) { return 100.0 * static_cast<double>(s.size()); };
    names_outputs();
    ksq.Leer_ksq_file();
    Init_Feature_Typen();
  }
  // The output names the main window's captions fill.
  void names_outputs() {
    c->Output_Names[0] = "-";
    c->Output_Names[1] = "FA0v";
    c->Output_Names[2] = "FA0r";
    for (int n = 1; n <= 13; ++n) c->Output_Names[static_cast<std::size_t>(n + 2)] = "FA" + std::to_string(n);
    for (int n = 1; n <= 8; ++n) c->Output_Names[static_cast<std::size_t>(n + 15)] = "Event " + std::to_string(n);
  }

  static cls_project& P() { return *common_ctx().AktProject; }
  static void cv(Long n, Byte v) { P().set_CV(n, v); }
  static Byte value(Long n) { return P().CV(n); }
  static cls_sample& sample(Integer n, const std::string& name, Integer art = 1) {
    cls_sample& s = P().Sample(n);
    s.Name = name;
    s.Art = art;
    return s;
  }
  static cls_script& script(const std::string& name, std::initializer_list<Long> queries) {
    return query_script(name, queries);
  }
  // The first feature of a kind whose name is the caption.
  static cls_Feature* feature(Long kind, const std::string& name) {
    for (const auto& f : FTypen())
      if (f->Klasse == kind && f->Name() == name) return f.get();
    return nullptr;
  }
  Recorder analyse() {
    Recorder r;
    Analyse_Features(r);
    return r;
  }

  CvdeskContext* c = nullptr;
  cls_ksq_file ksq;
};

}  // namespace feature_test
