/*
 * Runs the archive unpacker against temporary directories and checks the files it leaves, the
 * lines it prints and the errors it reports. A test writes an archive, and where needed a hash
 * file, into the assets directory and then calls the fixture's extract, which starts the work,
 * flushes the manual clock and reads the finished future. Calling extract again in the same test
 * acts as a second start, where the hash asset and the destination's .hash decide whether to
 * unpack. The formatting of elapsed times is tested separately, without the fixture.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "client/launcher/asset_extractor.h"
#include "client/launcher/zip_unpacker.h"
#include "client/src/utils/debug_print.h"
#include "support/launcher_fixtures.h"
#include "toolkit/foundation/clock.h"

namespace zorv {
namespace {

using testing::makeZip;
using testing::pathExists;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using Kind = testing::ZipEntry::Kind;

class AssetExtractorTest : public ::testing::Test {
 protected:
  // The body runs after all members are initialized, so assetsDir already exists here although it
  // is declared near the end.
  AssetExtractorTest() { g_mkdir_with_parents((assetsDir / "app").c_str(), 0755); }

  // Overwrites the archive under the same name, which is how a test changes the application
  // between two starts.
  void setArchive(const std::vector<testing::ZipEntry>& entries) {
    writeFile(assetsDir / "app/app.zip", makeZip(entries));
  }
  void setHash(const std::string& hash) { writeFile(assetsDir / "app/app.zip.hash", hash); }

  // Runs the unpacker to completion and returns its destination or its error text.
  std::string extract(bool* failed = nullptr) {
    auto future =
        extractAssetOrFile(AssetStore(assetsDir.path()), supportDir.path(), "app/app.zip");
    // The future is expected to be ready only after this flush has run the queued work. Success
    // and failure both come back as a string, so pass the flag when the difference matters.
    clock.flush();
    EXPECT_TRUE(future.isReady());
    if (failed) *failed = future.hasError();
    return future.hasError() ? future.errorMessage() : future.get();
  }

  // The destination follows from the asset's name: "app/app.zip" unpacks into "zorv/app" below the
  // support directory.
  std::string destination() const { return supportDir / "zorv/app"; }

  // The order of these members matters: clockScope refers to clock, and the hook appends to lines.
  // Destruction runs in reverse, so the scope and the hook go before what they use.
  ui::ManualClock clock;
  ui::ScopedClock clockScope{clock};
  std::vector<std::string> lines;
  ScopedDebugPrintHook hook{[this](std::string_view line) { lines.emplace_back(line); }};
  TempDir assetsDir;
  TempDir supportDir;
};

TEST_F(AssetExtractorTest, FirstStartUnpacksAndWritesTheTrimmedHash) {
  setArchive({{"main.pyc", "code"}});
  setHash("abc123\n");
  EXPECT_EQ(extract(), destination());
  EXPECT_EQ(readFile(destination() + "/main.pyc"), "code");
  EXPECT_EQ(readFile(destination() + "/.hash"), "abc123");
  // The manual clock does not move during the run, so the elapsed time is exactly zero and the
  // whole log can be compared.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "extractAssetOrFile directory: " + destination(),
                       "Start unpacking archive: app/app.zip",
                       "Finished unpacking application archive in 0:00:00.000000",
                       "Writing hash file: " + destination() + "/.hash, hash: abc123",
                   }));
}

// Each case makes two starts. The first unpacks "v1"; then a marker file is planted and the
// archive becomes "v2". The marker and the content of main.pyc show whether the second start
// unpacked.
TEST_F(AssetExtractorTest, HashDecidesWhetherToUnpackAgain) {
  struct Case {
    const char* name;
    bool hashAsset;       // the application carries app/app.zip.hash
    const char* stored;   // what the destination's .hash holds; nullptr: no .hash file
    const char* current;  // the hash asset at the second start
    bool unpacks;
  };
  const Case cases[] = {
      {"unchanged hash", true, "h1", "h1", false},
      {"unchanged hash with spaces", true, "h1", " h1\n", false},
      {"changed hash", true, "h1", "h2", true},
      {"damaged destination without .hash", true, nullptr, "h1", true},
      {"no hash asset", false, "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left behind, so the first start of each case has to unpack.
    removeRecursively(supportDir / "zorv");
    ::unlink((assetsDir / "app/app.zip.hash").c_str());
    setArchive({{"main.pyc", "v1"}});
    // A null stored hash still needs an asset for the first start, so "h1" is used; the .hash file
    // is removed further down to imitate the damage.
    if (c.hashAsset) setHash(c.stored ? c.stored : "h1");
    ASSERT_EQ(extract(), destination());
    // Something the second start keeps only when it does not unpack.
    writeFile(destination() + "/local-change", "kept");
    if (!c.stored) ::unlink((destination() + "/.hash").c_str());
    if (c.hashAsset) setHash(c.current);
    setArchive({{"main.pyc", "v2"}});
    lines.clear();

    ASSERT_EQ(extract(), destination());
    // The marker is missing after a new unpack, so the old destination is emptied and not merely
    // written over.
    EXPECT_EQ(pathExists(destination() + "/local-change"), !c.unpacks);
    EXPECT_EQ(readFile(destination() + "/main.pyc"), c.unpacks ? "v2" : "v1");
    if (c.unpacks) {
      EXPECT_EQ(lines.at(0), "extractAssetOrFile directory: " + destination());
    } else {
      // When nothing is unpacked, this is the only line printed.
      EXPECT_EQ(lines, std::vector<std::string>{"Application archive already unpacked to " +
                                                destination()});
    }
  }
}

TEST_F(AssetExtractorTest, KeepsDirectoriesFilesModesAndLinksInside) {
  // Order matters for the last entry: the link "current" to "pkg" already exists by then, so the
  // file written through it lands in pkg. "up/link" climbs one level but still ends inside the
  // destination, which is allowed.
  setArchive({
      {"./", "", Kind::directory, 0755},
      {"pkg/", "", Kind::directory, 0755},
      {"pkg/empty/", "", Kind::directory, 0755},
      {"pkg/mod.py", "x = 1\n"},
      {"bin/tool", "#!/bin/sh\n", Kind::file, 0755},
      {"lib/libreal.so.1", "elf"},
      {"lib/libreal.so", "libreal.so.1", Kind::symlink},
      {"current", "pkg", Kind::symlink},
      {"up/link", "../pkg/mod.py", Kind::symlink},
      {"current/through-link.txt", "written via a link"},
  });
  ASSERT_EQ(extract(), destination());
  const std::string d = destination();
  struct stat st;
  ASSERT_EQ(stat((d + "/pkg/empty").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(readFile(d + "/pkg/mod.py"), "x = 1\n");
  ASSERT_EQ(stat((d + "/bin/tool").c_str(), &st), 0);
  // The owner's execute bit follows the entry: bin/tool was stored with 0755 and keeps it, while
  // pkg/mod.py does not get it.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  ASSERT_EQ(stat((d + "/pkg/mod.py").c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & S_IXUSR);
  char target[256] = {};
  // readlink adds no terminating zero. The zeroed buffer and the size reduced by one keep the
  // target a valid C string. The link text must stay relative, exactly as stored.
  ASSERT_GT(readlink((d + "/lib/libreal.so").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "libreal.so.1");
  EXPECT_EQ(readFile(d + "/lib/libreal.so"), "elf");
  EXPECT_EQ(readFile(d + "/up/link"), "x = 1\n");
  EXPECT_EQ(readFile(d + "/pkg/through-link.txt"), "written via a link");
}

TEST_F(AssetExtractorTest, RefusesEntriesThatReachOutsideAndRemovesTheDestination) {
  struct Case {
    const char* name;
    std::vector<testing::ZipEntry> entries;
    const char* error;
  };
  // The error column holds only a part of the expected message. In the first case "ok.txt" comes
  // before the refused entry, and the destination must still be gone afterwards.
  const Case cases[] = {
      {"climbing name",
       {{"ok.txt", "fine"}, {"../escape", "x"}},
       "outside the destination: ../escape"},
      {"climbing inside a name", {{"a/../../escape", "x"}}, "outside the destination"},
      {"absolute name", {{"/abs/path", "x"}}, "absolute path: /abs/path"},
      {"file named like the destination", {{".", "x"}}, "empty name"},
      {"absolute link", {{"link", "/etc", Kind::symlink}}, "points outside the destination: link"},
      {"climbing link", {{"sub/link", "../../escape", Kind::symlink}}, "points outside"},
      // Each link alone stays inside; together "a" -> "b/.." leaves through "b" -> ".".
      {"chained links",
       {{"a", "b/..", Kind::symlink}, {"b", ".", Kind::symlink}},
       "points outside"},
      {"writing through an outside link",
       {{"out", "..", Kind::symlink}, {"out/escape", "x"}},
       "points outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    setArchive(c.entries);
    bool failed = false;
    std::string error = extract(&failed);
    EXPECT_TRUE(failed);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_FALSE(pathExists(destination()));
    // These are the places an escape would reach: from "zorv/app", "../escape" leads to
    // "zorv/escape", and one more step up leads to "escape" in the support directory.
    EXPECT_FALSE(pathExists(supportDir / "zorv/escape"));
    EXPECT_FALSE(pathExists(supportDir / "escape"));
    EXPECT_EQ(lines.at(lines.size() - 1), "Error unpacking archive: " + error);
  }
}

TEST_F(AssetExtractorTest, MissingOrDamagedArchiveFailsCleanly) {
  // No archive was written yet, so the error must name the asset. The second half puts in a file
  // that exists but is no zip and expects a different message.
  bool failed = false;
  std::string error = extract(&failed);
  EXPECT_TRUE(failed);
  EXPECT_NE(error.find("app/app.zip"), std::string::npos) << error;
  EXPECT_FALSE(pathExists(destination()));

  writeFile(assetsDir / "app/app.zip", std::string("not a zip archive"));
  error = extract(&failed);
  EXPECT_TRUE(failed);
  EXPECT_NE(error.find("Cannot read archive"), std::string::npos) << error;
  EXPECT_FALSE(pathExists(destination()));
}

TEST(FormatElapsedTest, HoursMinutesSecondsAndMicroseconds) {
  struct Case {
    long long us;
    const char* text;
  };
  // Hours are not padded, minutes and seconds take two digits and the fraction takes six.
  // 61'000'001 microseconds are one minute, one second and one microsecond. The last case stays at
  // 59.999999 seconds and is not rounded up to the next minute.
  const Case cases[] = {
      {0, "0:00:00.000000"},
      {1'234'567, "0:00:01.234567"},
      {61'000'001, "0:01:01.000001"},
      {3'600'000'000LL * 12 + 59'999'999, "12:00:59.999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatElapsed(ui::Duration(c.us)), c.text);
}

}  // namespace
}  // namespace zorv
