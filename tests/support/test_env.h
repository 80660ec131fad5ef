#pragma once
// Test ground shared by every test executable: a fresh program context per test, scripted dialogs
// that fail the test on any unexpected dialog, and private home, config, data and cache folders.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"

namespace testenv {

// Folder of the small fixture files made by this project (tests/fixtures).
std::string fixtures();
// Bytes of a file; empty when missing.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// Runs set_up once before the first test of the executable, when its QApplication exists. For a
// namespace-scope constant: const bool kDone = testenv::Before_All_Tests([] { ... });
bool Before_All_Tests(std::function<void()> set_up);

class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Installs a fresh context of the program's own type (call again in a derived SetUp).
  template <class Ctx>
  Ctx& install() {
    auto c = std::make_unique<Ctx>();
    Ctx& ref = *c;
    install_context(std::move(c));
    common_ctx().set_dialogs(dialogs_);
    return ref;
  }

  ui::ScriptedDialogs& dialogs() { return *dialogs_; }
  // Private folder of this test, ending in "/".
  std::string tmp() const { return tmp_path_; }
  std::string home() const { return tmp_path_ + "home/"; }
  static bool is_dir(const std::string& path);
  static bool is_file(const std::string& path);

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::string tmp_path_;
  std::shared_ptr<ui::ScriptedDialogs> dialogs_;
};

}  // namespace testenv
