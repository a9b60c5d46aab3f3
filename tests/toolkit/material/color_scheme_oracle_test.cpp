// Generated schemes against the reference library's, role by role. The reference runs as a
// bundled Node script installed by `./dev.sh install`.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "toolkit/material/color_scheme.h"

namespace ui {
namespace {

// The source directory is a string literal set by the build and joined to the path at compile
// time, so the test runs from any working directory.
const char* kOracle = AMBREL_SOURCE_DIR "/tests/toolkit/material/oracle/oracle.bundle.mjs";

// seed -> brightness -> role -> AARRGGBB
using OracleTable =
    std::map<std::uint32_t, std::map<std::string, std::map<std::string, std::uint32_t>>>;

// Failures are reported through `error` and not thrown. The table may then be empty or partly
// filled, so callers check `error` first.
OracleTable runOracle(const std::vector<std::uint32_t>& seeds, std::string& error,
                      double contrast = 0.0) {
  OracleTable table;
  if (!std::filesystem::exists(kOracle)) {
    error = std::string("color oracle not installed (run ./dev.sh install): ") + kOracle;
    return table;
  }
  std::ostringstream cmd;
  cmd << "node " << kOracle << " c=" << contrast;
  // Seeds are written in hex without a prefix, such as ff2196f3. The contrast goes out before
  // `std::hex` is set.
  for (auto s : seeds) cmd << ' ' << std::hex << s;
  FILE* pipe = popen(cmd.str().c_str(), "r");
  if (!pipe) {
    error = "cannot start node";
    return table;
  }
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    std::string seed, mode, role, value;
    // A line without four fields is skipped, so other output does not end the run.
    if (in >> seed >> mode >> role >> value) {
      table[std::stoul(seed, nullptr, 16)][mode][role] = std::stoul(value, nullptr, 16);
    }
  }
  // The exit status is known only once the pipe is closed; a failing script is reported even if it
  // printed some rows.
  if (pclose(pipe) != 0) error = "the color oracle failed";
  return table;
}

int channelDistance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift : {24, 16, 8, 0}) {
    // Goes over alpha, red, green and blue and keeps the largest gap. The casts to int come before
    // the subtraction, because unsigned values would wrap: 0x10 against 0x12 has to give 2.
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  }
  return worst;
}

// Compares every role of every seed in both modes; returns the number of roles compared.
int compareWithOracle(const std::vector<std::uint32_t>& seeds, double contrast) {
  std::string error;
  const OracleTable oracle = runOracle(seeds, error, contrast);
  EXPECT_TRUE(error.empty()) << error;
  // The table has one entry per distinct seed, so a list with duplicates would fail here.
  EXPECT_EQ(oracle.size(), seeds.size());
  int compared = 0;
  for (std::uint32_t seed : seeds) {
    // The size check above has already reported the gap; skipping avoids the exception `at` would
    // throw for an absent seed.
    if (!oracle.count(seed)) continue;
    for (Brightness b : {Brightness::light, Brightness::dark}) {
      const std::string mode = b == Brightness::dark ? "dark" : "light";
      const ColorScheme ours = ColorScheme::fromSeed(Color(seed), b, contrast);
      const auto& expected = oracle.at(seed).at(mode);
      for (const auto& info : colorRoles()) {
        // The reference uses another name for this one role; the rest are looked up by their
        // camel-case names.
        const std::string name = info.role == ColorRole::onInverseSurface
                                     ? "inverseOnSurface"
                                     : std::string(info.camelName);
        auto it = expected.find(name);
        if (it == expected.end()) {
          ADD_FAILURE() << "the reference has no role " << name;
          continue;
        }
        const std::uint32_t got = ours.role(info.role).toARGB32();
        // One step per channel is allowed, which leaves room for rounding differences between the
        // two implementations.
        EXPECT_LE(channelDistance(got, it->second), 1)
            << std::hex << "seed " << seed << ' ' << mode << ' ' << name << " contrast " << contrast
            << ": ours " << got << ", reference " << it->second;
        ++compared;
      }
    }
  }
  return compared;
}

TEST(ColorSchemeOracle, EveryRoleOfTonalSpotMatchesTheReferenceInBothModes) {
  // Primaries of every hue region, greys (no chroma), the extremes, and the default seed.
  const std::vector<std::uint32_t> seeds = {0xFF2196F3, 0xFF6750A4, 0xFFF44336, 0xFF4CAF50,
                                            0xFFFFEB3B, 0xFFFF9800, 0xFF009688, 0xFF795548,
                                            0xFF00FFFF, 0xFFFF00FF, 0xFF000000, 0xFFFFFFFF,
                                            0xFF808080, 0xFF3F51B5, 0xFFB00020, 0xFF0B6E4F};
  const int compared = compareWithOracle(seeds, 0.0);
  // Counts 16 seeds × 2 modes × all roles, so a run that compared too little cannot pass.
  EXPECT_EQ(compared, int(seeds.size() * 2 * kColorRoleCount));
}

TEST(ColorSchemeOracle, ReducedAndRaisedContrastMatchTheReference) {
  // Contrast moves the tones along their curves and pushes pairs apart.
  const std::vector<std::uint32_t> seeds = {0xFF2196F3, 0xFFFFEB3B, 0xFF808080, 0xFFB00020};
  for (double contrast : {-1.0, 0.5, 1.0}) {
    EXPECT_EQ(compareWithOracle(seeds, contrast), int(seeds.size() * 2 * kColorRoleCount));
  }
}

TEST(ColorSchemeOracle, DefaultSeedIsMaterialBlueWithItsKnownPrimary) {
  // Fixed values, compared without starting Node, so this test works even where the reference is
  // not installed.
  EXPECT_EQ(ColorScheme::defaultSeed(), Color(0xFF2196F3u));
  const ColorScheme light = ColorScheme::fromSeed(ColorScheme::defaultSeed());
  const ColorScheme dark = ColorScheme::fromSeed(ColorScheme::defaultSeed(), Brightness::dark);
  EXPECT_EQ(light.primary(), Color(0xFF36618Eu));
  EXPECT_EQ(dark.primary(), Color(0xFFA0CAFDu));
}

}  // namespace
}  // namespace ui
