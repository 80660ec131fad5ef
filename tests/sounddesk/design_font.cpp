// The windows of these tests are measured in the font the program gives them.
#include "common/ui/windows/app_look.h"
#include "tests/support/test_env.h"

namespace {
const bool kDesignFont = testenv::Before_All_Tests([] { ui::Use_Design_Font(); });
}  // namespace
