#pragma once
// Test ground of flashdesk: a fresh flashdesk context with its folders resolved in the test's
// private home. Software files are built with the simulator's builder (tools/devsim/software_file.h).

#include "flashdesk/flashdesk_context.h"
#include "tests/support/test_env.h"
#include "tools/devsim/software_file.h"

namespace fdtest {

class FlashdeskTest : public testenv::ContextTest {
 protected:
  void SetUp() override;
  FlashdeskContext& c() { return *ctx_; }

 private:
  FlashdeskContext* ctx_ = nullptr;
};

}  // namespace fdtest
