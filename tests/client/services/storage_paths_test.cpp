// The storage directories under a temporary HOME: XDG base directories, the user directories
// file, their fallbacks, and the console log name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "client/src/services/storage_paths.h"
#include "toolkit/foundation/clock.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for the scope and restores them after.
class ScopedEnvironment {
 public:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied into a string at once because setenv() may invalidate the pointer
    // from getenv(). An empty optional records that the variable was not set, which differs from
    // being set to "".
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    // Undoes the changes newest first, which matters when a name was set twice. XDG_DATA_HOME may
    // be saved as its outer value in SetUp and then as unset in a test; going backwards unsets it
    // first and puts the outer value back last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class StoragePathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/ambrel-home-XXXXXX";
    home = mkdtemp(pattern);
    env.set("HOME", home.c_str());
    // Values from the outer session would take the place of the defaults below HOME that the tests
    // expect.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
      env.set(name, nullptr);
    }
    control = Control::fromMap(ValueMap{{"_c", "StoragePaths"}, {"_i", 7}}, nullptr);
    service = std::make_shared<StoragePaths>(control);
    service->init();
  }
  void TearDown() override {
    service->dispose();
    fs::remove_all(home);
  }
  Value call(const std::string& name) {
    // The result arrives through a future, and flushing the manual clock lets it complete.
    // Failures are returned as "error: ..." values, so one comparison serves both outcomes.
    auto f = control->invokeMethod(name, Value(), std::chrono::seconds(1));
    clock.flush();
    return f.isReady() && !f.hasError() ? f.get() : Value("error: " + f.errorMessage());
  }

  ui::ManualClock clock;
  ui::ScopedClock scoped{clock};
  // Declared before the service, so the outer environment comes back only after the service is
  // destroyed.
  ScopedEnvironment env;
  std::string home;
  ControlPtr control;
  std::shared_ptr<StoragePaths> service;
};

TEST_F(StoragePathsTest, DefaultsBelowTheHomeDirectory) {
  EXPECT_EQ(call("get_application_support_directory"),
            Value(home + "/.local/share/com.ambrel.gui"));
  EXPECT_EQ(call("get_application_cache_directory"), Value(home + "/.cache/com.ambrel.gui"));
  EXPECT_EQ(call("get_console_log_filename"), Value(home + "/.cache/com.ambrel.gui/console.log"));
  EXPECT_EQ(call("get_application_documents_directory"), Value(home + "/Documents"));
  // Documents falls back to a folder below HOME, while downloads has no fallback and gives null.
  EXPECT_TRUE(call("get_downloads_directory").isNull()) << "no user directories file";
  EXPECT_FALSE(call("get_temporary_directory").asString().empty());
  for (const char* none : {"get_external_cache_directories", "get_external_storage_directories",
                           "get_library_directory", "get_external_storage_directory"}) {
    EXPECT_TRUE(call(none).isNull()) << none;
  }
  EXPECT_EQ(call("get_music_directory"), Value("error: Unknown StoragePaths method: "
                                               "get_music_directory"));
}

TEST_F(StoragePathsTest, XdgVariablesAndTheUserDirectoriesFile) {
  std::string config = home + "/conf";
  fs::create_directories(config);
  // The documents entry has $HOME replaced by the temporary home, giving home + "/Docs"; the
  // absolute downloads path is used as written.
  std::ofstream(config + "/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                            << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                                            << "XDG_DOWNLOAD_DIR=\"/srv/downloads\"\n"
                                            << "XDG_MUSIC_DIR=\"relative/ignored\"\n";
  // SetUp has already called init() with these variables unset, so the expected paths also show
  // that the environment is read when a method is called.
  env.set("XDG_CONFIG_HOME", config.c_str());
  env.set("XDG_DATA_HOME", (home + "/data").c_str());
  env.set("XDG_CACHE_HOME", "relative/cache");  // not absolute: ignored

  EXPECT_EQ(call("get_application_support_directory"), Value(home + "/data/com.ambrel.gui"));
  EXPECT_EQ(call("get_application_cache_directory"), Value(home + "/.cache/com.ambrel.gui"));
  EXPECT_EQ(call("get_application_documents_directory"), Value(home + "/Docs"));
  EXPECT_EQ(call("get_downloads_directory"), Value("/srv/downloads"));
}

}  // namespace
}  // namespace zorv
