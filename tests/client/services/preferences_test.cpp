// The preference store on a temporary data directory: kinds come back exactly, keys list by
// prefix, unsupported values are refused, and a writer killed between writing its temporary
// file and the rename leaves the old store intact.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "client/src/services/preference_store.h"
#include "client/src/services/shared_preferences_service.h"
#include "client/src/utils/debug_print.h"
#include "toolkit/foundation/clock.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// Every test gets a directory of its own, removed at the end, and a store path inside it. Stores
// are opened on that path as often as needed: a second one on the same file shows what was really
// written, apart from anything the first might hold in memory.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ambrel-prefs-XXXXXX";
    dir = mkdtemp(pattern);
    // Only `dir` exists at this point; the two directories below it have to be created by the
    // store when it writes.
    path = dir + "/data/com.ambrel.gui/shared_preferences.msgpack";
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string dir;
  std::string path;
};

TEST_F(PreferencesTest, KindsRoundTripThroughTheFile) {
  PreferenceStore store(path);
  auto texts = Value::list({"a", "b"});
  store.set("int", 3);
  // Next to the integer 3 above and the text "3" below, this shows that the file keeps the kinds
  // apart.
  store.set("double", 3.0);
  store.set("bool", false);
  store.set("text", "3");
  store.set("list", texts);
  store.set("other.key", 1);

  // A second store reads what the first wrote.
  PreferenceStore again(path);
  // The kind is checked by itself because an integer and a double of the same value compare equal.
  EXPECT_TRUE(again.get("int").isInt());
  EXPECT_EQ(again.get("int").asInt(), 3);
  EXPECT_TRUE(again.get("double").isDouble());
  EXPECT_EQ(again.get("double").asDouble(), 3.0);
  EXPECT_TRUE(again.get("bool").isBool());
  EXPECT_TRUE(again.get("text").isString());
  EXPECT_EQ(again.get("list").toString(), "[a, b]");
  EXPECT_TRUE(again.get("missing").isNull());

  EXPECT_EQ(again.keys("").size(), 6u);
  EXPECT_EQ(again.keys("other."), std::vector<std::string>{"other.key"});
  // Removed through one store and looked up through the other: a store must notice changes made to
  // the file by another one.
  EXPECT_TRUE(again.remove("int"));
  EXPECT_FALSE(store.contains("int"));
  store.clear();
  EXPECT_TRUE(again.keys("").empty());
}

TEST_F(PreferencesTest, UnsupportedValuesAreRefusedAndChangeNothing) {
  PreferenceStore store(path);
  store.set("keep", 1);
  struct Case {
    Value value;
    const char* type;
  };
  // The list is refused for its second element: lists may hold nothing but texts, and {"a", 1}
  // mixes in an integer.
  for (const Case& c : {Case{Value::map({{"a", 1}}), "Map"}, Case{Value::list({"a", 1}), "List"},
                        Case{Value(), "Null"}}) {
    try {
      // Writes to the key that already holds 1, so the check after the loop would notice a refused
      // value that had replaced it.
      store.set("keep", c.value);
      ADD_FAILURE() << c.value.toString() << " was stored";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Unsupported SharedPreferences value type: ") +
                                           c.type +
                                           ". Supported: String, bool, int, double, List<String>.");
    }
  }
  EXPECT_EQ(store.get("keep").asInt(), 1);
}

TEST_F(PreferencesTest, AKeyNeverBecomesAPath) {
  PreferenceStore store(path);
  // Taken as a path from the store's directory, this would end up at dir/escape, inside the tree
  // scanned below.
  store.set("../../escape", "x");
  store.set("/etc/passwd", "y");
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  // One regular file in the whole tree, the store itself: no file named after a key, and no
  // temporary file left behind by the writes.
  EXPECT_EQ(files, std::vector<std::string>{path});
  EXPECT_EQ(PreferenceStore(path).get("../../escape").asString(), "x");
}

TEST_F(PreferencesTest, AWriterKilledBeforeTheRenameLeavesTheOldFile) {
  PreferenceStore store(path);
  store.set("count", 1);
  store.set("name", "before");

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Set after the fork, so the hook exists in the child alone and the parent's later writes go
    // through. SIGKILL cannot be caught, so no cleanup code runs in the child.
    PreferenceStore::setBeforeReplaceHook([] { raise(SIGKILL); });
    PreferenceStore(path).set("count", 2);
    _exit(0);  // not reached: the hook killed the writer
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that got past the hook would exit normally and fail here.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  // The complete temporary file is there, the store is the old one.
  int leftovers = 0;
  // Looks beside the store file, because the temporary file is written in the same directory.
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
    if (entry.path() != path) ++leftovers;
  }
  EXPECT_EQ(leftovers, 1);
  PreferenceStore after(path);
  EXPECT_EQ(after.get("count").asInt(), 1);
  EXPECT_EQ(after.get("name").asString(), "before");
  // The leftover file must not get in the way of the next write.
  after.set("count", 3);
  EXPECT_EQ(PreferenceStore(path).get("count").asInt(), 3);
}

TEST_F(PreferencesTest, TheServiceAnswersCallsWithTheStore) {
  ui::ManualClock clock;
  ui::ScopedClock scoped(clock);
  std::vector<std::string> lines;
  ScopedDebugPrintHook hook([&](std::string_view line) { lines.emplace_back(line); });
  auto control = Control::fromMap(ValueMap{{"_c", "SharedPreferences"}, {"_i", 5}}, nullptr);
  auto service = std::make_shared<SharedPreferencesService>(control, path);
  service->init();
  auto call = [&](const std::string& name, Value args) {
    auto f = control->invokeMethod(name, std::move(args), std::chrono::seconds(1));
    // There is no host loop in this test; flushing the manual clock runs what is pending, and the
    // answer has to be ready right after it.
    clock.flush();
    EXPECT_TRUE(f.isReady());
    return f.hasError() ? "error: " + f.errorMessage() : f.get().toString();
  };
  EXPECT_EQ(call("set", Value::map({{"key", "token"}, {"value", "s3cr3t"}})), "true");
  EXPECT_EQ(call("remove", Value::map({{"key", "token"}})), "true");
  // The service's own line shows the value's kind only.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "SharedPreferencesService.set({key: token, value: <String>})"),
            lines.end())
      << ::testing::PrintToString(lines);
  EXPECT_EQ(call("set", Value::map({{"key", "n"}, {"value", 2.5}})), "true");
  EXPECT_EQ(call("get", Value::map({{"key", "n"}})), "2.5");
  EXPECT_EQ(call("contains_key", Value::map({{"key", "m"}})), "false");
  // "token" was removed above, so "n" is the one key left.
  EXPECT_EQ(call("get_keys", Value::map({{"key_prefix", ""}})), "[n]");
  EXPECT_EQ(call("set", Value::map({{"value", 1}})),
            "error: SharedPreferences needs a text \"key\"");
  EXPECT_EQ(call("sync", Value()), "error: Unknown SharedPreferences method: sync");
  // Disposing must also take the service's listener off the control, which outlives it here.
  service->dispose();
  EXPECT_EQ(control->invokeMethodListenerCount(), 0u);
}

}  // namespace
}  // namespace zorv
