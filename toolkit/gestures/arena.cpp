/*
 * Decides, for each pointer, which one of the competing members gets it. Members join through add,
 * close ends the joining, and the contest is then settled by a claim, by withdrawals that leave
 * one member, or by sweep. The arenas_ map holds only undecided pointers: a deciding path takes
 * the entry out before it calls acceptGesture or rejectGesture, so callbacks may re-enter the
 * manager and a late resolve finds nothing. Members are not owned, so one that dies early has to
 * be taken out with forget.
 */
#include "toolkit/gestures/arena.h"

#include <algorithm>

namespace ui {

void GestureArenaEntry::resolve(GestureDisposition disposition) const {
  if (arena_) arena_->resolve(pointer_, member_, disposition);
}

GestureArenaEntry GestureArenaManager::add(PointerId pointer, GestureArenaMember* member) {
  // The first add for a pointer creates its arena, open. Join order matters because sweep picks
  // the front member; a repeated add keeps the original place.
  Arena& arena = arenas_[pointer];
  if (std::find(arena.members.begin(), arena.members.end(), member) == arena.members.end()) {
    arena.members.push_back(member);
  }
  return GestureArenaEntry(this, pointer, member);
}

void GestureArenaManager::close(PointerId pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  it->second.isOpen = false;
  tryToResolve(pointer);
}

void GestureArenaManager::sweep(PointerId pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  // A hold puts off only the sweep; a claim or a last remaining member still decides a held arena.
  if (it->second.isHeld) {
    it->second.hasPendingSweep = true;
    return;
  }
  std::vector<GestureArenaMember*> members = std::move(it->second.members);
  arenas_.erase(it);
  if (members.empty()) return;
  members.front()->acceptGesture(pointer);
  for (std::size_t i = 1; i < members.size(); ++i) members[i]->rejectGesture(pointer);
}

void GestureArenaManager::hold(PointerId pointer) {
  auto it = arenas_.find(pointer);
  if (it != arenas_.end()) it->second.isHeld = true;
}

void GestureArenaManager::release(PointerId pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  // Cleared before the sweep, which would otherwise see the hold and postpone itself again.
  it->second.isHeld = false;
  if (it->second.hasPendingSweep) sweep(pointer);
}

void GestureArenaManager::resolve(PointerId pointer, GestureArenaMember* member,
                                  GestureDisposition disposition) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;  // already decided
  Arena& arena = it->second;
  auto pos = std::find(arena.members.begin(), arena.members.end(), member);
  if (pos == arena.members.end()) return;
  if (disposition == GestureDisposition::rejected) {
    bool open = arena.isOpen;
    arena.members.erase(pos);
    if (arena.eagerWinner == member) arena.eagerWinner = nullptr;
    // The loser may touch the arenas in its callback; look this one up again after it.
    member->rejectGesture(pointer);
    // In an open arena a lone member has to wait, as others may still join.
    if (!open) tryToResolve(pointer);
    return;
  }
  if (arena.isOpen) {
    // Later targets of the down event may still join; the first claimant wins at close.
    if (!arena.eagerWinner) arena.eagerWinner = member;
    return;
  }
  resolveInFavorOf(pointer, member);
}

void GestureArenaManager::cancel(PointerId pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  std::vector<GestureArenaMember*> members = std::move(it->second.members);
  arenas_.erase(it);
  for (GestureArenaMember* m : members) m->rejectGesture(pointer);
}

void GestureArenaManager::forget(GestureArenaMember* member) {
  // Deciding an arena erases it from the map and runs callbacks, so the affected pointers are
  // collected first and settled after the loop.
  std::vector<PointerId> touched;
  for (auto& [pointer, arena] : arenas_) {
    auto pos = std::find(arena.members.begin(), arena.members.end(), member);
    if (pos == arena.members.end()) continue;
    arena.members.erase(pos);
    if (arena.eagerWinner == member) arena.eagerWinner = nullptr;
    touched.push_back(pointer);
  }
  for (PointerId pointer : touched) {
    auto it = arenas_.find(pointer);
    if (it != arenas_.end() && !it->second.isOpen) tryToResolve(pointer);
  }
}

bool GestureArenaManager::isOpen(PointerId pointer) const {
  auto it = arenas_.find(pointer);
  return it != arenas_.end() && it->second.isOpen;
}

std::size_t GestureArenaManager::memberCount(PointerId pointer) const {
  auto it = arenas_.find(pointer);
  return it == arenas_.end() ? 0 : it->second.members.size();
}

// Callers make sure the arena is closed. If A and B joined and B claimed early, close reaches the
// last branch: A is rejected, then B accepted. Without a claim both stay until a later claim,
// withdrawal or sweep.
void GestureArenaManager::tryToResolve(PointerId pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  Arena& arena = it->second;
  if (arena.members.empty()) {
    arenas_.erase(it);
  } else if (arena.members.size() == 1) {
    GestureArenaMember* winner = arena.members.front();
    arenas_.erase(it);
    winner->acceptGesture(pointer);
  } else if (arena.eagerWinner) {
    resolveInFavorOf(pointer, arena.eagerWinner);
  }
}

void GestureArenaManager::resolveInFavorOf(PointerId pointer, GestureArenaMember* winner) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  std::vector<GestureArenaMember*> members = std::move(it->second.members);
  arenas_.erase(it);
  for (GestureArenaMember* m : members) {
    if (m != winner) m->rejectGesture(pointer);
  }
  winner->acceptGesture(pointer);
}

}  // namespace ui
