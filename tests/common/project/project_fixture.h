#pragma once
// A fresh current project for the project-model tests: a small CV table of the CVs a test names,
// and steam loco set 1 as the current loco set.

#include <initializer_list>
#include <memory>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "tests/support/test_env.h"

class ProjectTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    testenv::ContextTest::SetUp();
    common_ctx().AktProject = std::make_shared<cls_project>();
    common_ctx().AktLokset = p().Loksets.Get_Obj(1);
  }

  static cls_project& p() { return *common_ctx().AktProject; }

  // Puts CV n into the table with a reset value.
  static void add_cv(Long n, Integer reset = 0) { p().CVC.Add_CV(n)->set_Resetwert(reset); }
  static void add_cvs(std::initializer_list<Long> ns) {
    for (Long n : ns) add_cv(n);
  }
  static void add_cv_range(Long from, Long to) {
    for (Long n = from; n <= to; ++n) add_cv(n);
  }
};
