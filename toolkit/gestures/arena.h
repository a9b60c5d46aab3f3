#pragma once

// The gesture arena: every recognizer that saw a pointer go down competes for it, and
// exactly one wins. A member may claim victory or withdraw at any time; once the arena is
// closed (all of the down event's targets have joined) a lone remaining member wins, and
// when the pointer goes up an undecided arena is swept: the first member to join wins.
// A member may hold the sweep off (a double tap waits for its second press).

#include <cstdint>
#include <map>
#include <vector>

namespace ui {

using PointerId = std::int64_t;

enum class GestureDisposition { accepted, rejected };

class GestureArenaMember {
 public:
  virtual ~GestureArenaMember() = default;
  virtual void acceptGesture(PointerId pointer) = 0;
  virtual void rejectGesture(PointerId pointer) = 0;
};

class GestureArenaManager;

// A member's ticket in one arena.
class GestureArenaEntry {
 public:
  GestureArenaEntry() = default;
  GestureArenaEntry(GestureArenaManager* arena, PointerId pointer, GestureArenaMember* member)
      : arena_(arena), pointer_(pointer), member_(member) {}
  // Claims or gives up the pointer; harmless once the arena was decided.
  void resolve(GestureDisposition disposition) const;
  PointerId pointer() const { return pointer_; }

 private:
  GestureArenaManager* arena_ = nullptr;
  PointerId pointer_ = 0;
  GestureArenaMember* member_ = nullptr;
};

class GestureArenaManager {
 public:
  GestureArenaEntry add(PointerId pointer, GestureArenaMember* member);
  // No more members join; a lone member (or an early claimant) wins now.
  void close(PointerId pointer);
  // The pointer went up: the first member wins unless the arena is held.
  void sweep(PointerId pointer);
  void hold(PointerId pointer);
  // Ends a hold; a sweep that was put off happens now.
  void release(PointerId pointer);
  void resolve(PointerId pointer, GestureArenaMember* member, GestureDisposition disposition);
  // The press was cancelled: every member still in its arena loses.
  void cancel(PointerId pointer);
  // Takes a member out without telling it (it is being destroyed); the rest compete on.
  void forget(GestureArenaMember* member);

  bool isOpen(PointerId pointer) const;
  bool hasArena(PointerId pointer) const { return arenas_.count(pointer) != 0; }
  std::size_t memberCount(PointerId pointer) const;

 private:
  struct Arena {
    std::vector<GestureArenaMember*> members;
    bool isOpen = true;
    bool isHeld = false;
    bool hasPendingSweep = false;
    GestureArenaMember* eagerWinner = nullptr;
  };
  void tryToResolve(PointerId pointer);
  void resolveInFavorOf(PointerId pointer, GestureArenaMember* winner);

  std::map<PointerId, Arena> arenas_;
};

}  // namespace ui
