#pragma once
// Ground of the function-mapping tests: the empty start-up project on the TR line with the shipped
// CV definitions, so every mapping CV exists; cv() sets one.

#include <initializer_list>
#include <utility>

#include "common/platform/context.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "tests/support/test_env.h"

class MappingTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    use_shipped_definitions();
    ksq.Leer_ksq_file();
  }
  static void use_shipped_definitions() {
    auto& c = common_ctx();
    c.TQ_CVs_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/TQ_CVs.csv";
    c.TR_CVs_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/TR_CVs.csv";
    c.CV_Hilfe_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/CV_Hilfe_Texte.csv";
  }
  static cls_project& P() { return *common_ctx().AktProject; }
  static void cv(Long n, Byte v) { P().set_CV(n, v); }
  static void cvs(std::initializer_list<std::pair<Long, Byte>> values) {
    for (const auto& [n, v] : values) cv(n, v);
  }
  static Byte value(Long n) { return P().CV(n); }

  cls_ksq_file ksq;
};
