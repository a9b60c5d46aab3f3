/*
 * Plays short scripts against a gesture arena and compares the exact sequence of verdicts its
 * members receive. Two members join on pointer 1 and write to one shared log, so the log shows the
 * order of the verdicts as well as the result. The second test stops midway to look at an arena
 * that is held and still undecided.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/gestures/arena.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// Records each verdict under the member's name. The log is borrowed, so it has to outlive the
// member.
class Member : public GestureArenaMember {
 public:
  Member(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
  void acceptGesture(PointerId) override { log_->push_back(name_ + " won"); }
  void rejectGesture(PointerId) override { log_->push_back(name_ + " lost"); }

 private:
  std::string name_;
  Log* log_;
};

TEST(GestureArenaTest, DecidesByClaimLoneSurvivorOrSweep) {
  struct Case {
    const char* name;
    // Runs against a fresh arena with members a and b on pointer 1.
    void (*play)(GestureArenaManager&, GestureArenaEntry& a, GestureArenaEntry& b);
    // Order counts: a sweep tells the winner first, while a claim or a lone survivor has the loser
    // told first.
    Log expected;
  };
  const std::vector<Case> cases = {
      {"sweep gives the first to join",
       [](GestureArenaManager& m, GestureArenaEntry&, GestureArenaEntry&) {
         m.close(1);
         m.sweep(1);
       },
       {"a won", "b lost"}},
      {"a claim while open wins at close",
       [](GestureArenaManager& m, GestureArenaEntry&, GestureArenaEntry& b) {
         b.resolve(GestureDisposition::accepted);
         m.close(1);
       },
       {"a lost", "b won"}},
      {"the last one standing wins",
       [](GestureArenaManager& m, GestureArenaEntry& a, GestureArenaEntry&) {
         m.close(1);
         // Nobody claims here; b wins because the rejection leaves it alone in the closed arena.
         a.resolve(GestureDisposition::rejected);
       },
       {"a lost", "b won"}},
      {"a held sweep waits for the release",
       [](GestureArenaManager& m, GestureArenaEntry&, GestureArenaEntry&) {
         m.close(1);
         m.hold(1);
         // The hold postpones this sweep, and release() carries it out without a second call.
         m.sweep(1);
         m.release(1);
       },
       {"a won", "b lost"}},
      {"a cancelled press has no winner",
       [](GestureArenaManager& m, GestureArenaEntry&, GestureArenaEntry&) {
         m.close(1);
         m.cancel(1);
       },
       {"a lost", "b lost"}},
      {"a decided arena ignores later claims",
       [](GestureArenaManager& m, GestureArenaEntry& a, GestureArenaEntry& b) {
         m.close(1);
         b.resolve(GestureDisposition::accepted);
         // This claim and the sweep after it must add nothing; a second verdict would show up as
         // an extra log entry.
         a.resolve(GestureDisposition::accepted);
         m.sweep(1);
       },
       {"a lost", "b won"}},
  };
  for (const Case& c : cases) {
    Log log;
    // The arena gets raw pointers to the members, so they are declared before it and destroyed
    // after it.
    Member a("a", &log), b("b", &log);
    GestureArenaManager arena;
    GestureArenaEntry ea = arena.add(1, &a);
    GestureArenaEntry eb = arena.add(1, &b);
    c.play(arena, ea, eb);
    EXPECT_EQ(log, c.expected) << c.name;
    // A decided arena is removed, leaving the pointer number free for another press.
    EXPECT_FALSE(arena.hasArena(1)) << c.name;
  }
}

TEST(GestureArenaTest, HeldArenaStaysUndecidedUntilReleased) {
  Log log;
  Member a("a", &log), b("b", &log);
  GestureArenaManager arena;
  arena.add(1, &a);
  arena.add(1, &b);
  arena.close(1);
  arena.hold(1);
  arena.sweep(1);
  // The sweep has been requested, but the hold keeps both members without a verdict.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(arena.hasArena(1));
  // A member that is destroyed meanwhile leaves quietly; the other then stands alone.
  arena.forget(&a);
  // The log has no entry for a, and b wins although release() was never called.
  EXPECT_EQ(log, (Log{"b won"}));
}

}  // namespace
}  // namespace ui
