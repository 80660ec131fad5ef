/*
 * Gives each test a temporary folder with a private home and its config, data, cache, documents
 * and desktop folders, points HOME and the XDG variables at them, and installs a fresh common
 * context that uses scripted dialogs. TearDown releases the context, checks that every queued
 * dialog answer was used, then deletes the folder.
 */
#include "tests/support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testenv {

std::string fixtures() {
  // KORVA_FIXTURES overrides the built-in folder; a "/" is appended so that file names can be
  // joined directly.
  const char* f = std::getenv("KORVA_FIXTURES");
  return std::string(f ? f : KORVA_FIXTURES_DIR) + "/";
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file leaves the stream failed, so the iterator range is empty and the result is an
  // empty string.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
  // Makes the parent folders first, so a path in a new subfolder can be written.
  QDir().mkpath(QString::fromStdString(path.substr(0, path.find_last_of('/'))));
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

namespace {
class SetUpOnce : public ::testing::Environment {
 public:
  explicit SetUpOnce(std::function<void()> f) : f_(std::move(f)) {}
  void SetUp() override { f_(); }

 private:
  std::function<void()> f_;
};
}  // namespace

bool Before_All_Tests(std::function<void()> set_up) {
  ::testing::AddGlobalTestEnvironment(new SetUpOnce(std::move(set_up)));
  return true;
}

void ContextTest::SetUp() {
  dir_ = std::make_unique<QTemporaryDir>();
  // On failure the assertion returns from SetUp, so HOME and the context are left unset.
  ASSERT_TRUE(dir_->isValid());
  tmp_path_ = dir_->path().toStdString() + "/";
  for (const char* sub : {"home", "home/.config", "home/.local/share", "home/.cache", "home/Documents", "home/Desktop"})
    QDir().mkpath(QString::fromStdString(tmp_path_ + sub));
  setenv("HOME", (tmp_path_ + "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (tmp_path_ + "home/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (tmp_path_ + "home/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (tmp_path_ + "home/.cache").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (tmp_path_ + "home/Documents").c_str(), 1);
  setenv("XDG_DESKTOP_DIR", (tmp_path_ + "home/Desktop").c_str(), 1);
  dialogs_ = std::make_shared<ui::ScriptedDialogs>();
  dialogs_->on_unexpected = [](const std::string& what) { ADD_FAILURE() << what; };
  // The context is installed before set_dialogs, since common_ctx() reaches the installed one.
  install_context(std::make_unique<CommonContext>());
  common_ctx().set_dialogs(dialogs_);
}

bool ContextTest::is_dir(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isDir(); }

bool ContextTest::is_file(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

void ContextTest::TearDown() {
  // The context is released before the temporary folder is deleted.
  install_context(nullptr);
  if (dialogs_) {
    EXPECT_EQ(dialogs_->pending(), 0u) << "queued dialog answers were not used";
  }
  dir_.reset();
}

}  // namespace testenv
