#include "tests/flashdesk/flashdesk_fixture.h"

#include "flashdesk/mod_config.h"

namespace fdtest {

void FlashdeskTest::SetUp() {
  ContextTest::SetUp();
  ctx_ = &install<FlashdeskContext>();
  flashdesk::InitPaths();
}

}  // namespace fdtest
