// Decoding a page message three ways on the identical bytes, in one run:
//   controls - the receive path of a session: stream reassembler, envelope, patch message,
//              the control tree built under the page (the previous tree is released); the
//              same page again, so each control takes over its predecessor's index entry
//   new ids  - the same, two pages taking turns whose controls have ids of their own (as
//              after navigating): the previous page's controls leave the index
//   values   - our decoder alone, bytes to wire values
//   python   - /usr/bin/python3 with msgpack.unpackb on the same bytes (read from a file)
// plus msgpack-cxx's unpacker for reference; the least that a page's controls can cost while
// each is a shared object with weak links to itself, its parent and its session (the data
// contract of the tree); the heap allocations of one decoded page (a counting allocator) and
// the page faults per decoded page (fresh memory that the allocator takes from the system and
// gives back costs more than the allocations themselves). Times are CPU times, each the best
// of several rounds taken in turns: the machine is shared. The run has had a second thread, as
// the shell has.
//
//   bench_page_decode [rounds]
//   bench_page_decode rounds controls|values   (one path alone, for a profiler)

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <msgpack.hpp>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "bench/support/session_fakes.h"
#include "client/src/models/control.h"
#include "client/src/protocol/message.h"
#include "client/src/transport/backend_channel.h"
#include "client/src/transport/msgpack_codec.h"
#include "client/src/transport/streaming_msgpack_deserializer.h"
#include "client/src/utils/debug_print.h"
#include "client/src/zorv_backend.h"
#include "toolkit/foundation/clock.h"

// ---- counting allocator -----------------------------------------------------------------

namespace {
std::atomic<bool> gCounting{false};
std::atomic<std::size_t> gAllocations{0};

void* allocate(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed))
    gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
  return allocate(n);
}
void* operator new[](std::size_t n) {
  return allocate(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace zorv;

// `rows` rows under the page: a container with a row of an icon and two texts, carrying
// every kind of property value (texts, integers, floats, booleans, nil, nested maps and
// lists, a small binary). Ids start at `firstId`.
Value pagePatchMessage(int rows, std::int64_t firstId = 10) {
  ValueList controls;
  controls.reserve(rows);
  std::int64_t id = firstId;
  std::vector<std::uint8_t> tag(12);
  for (std::size_t i = 0; i < tag.size(); ++i) tag[i] = static_cast<std::uint8_t>(i * 37);
  for (int r = 0; r < rows; ++r) {
    auto text = [&](const std::string& value, double size) {
      return Value::map({{"_c", "Text"},
                         {"_i", id++},
                         {"value", value},
                         {"size", size},
                         {"weight", "w500"},
                         {"selectable", false},
                         {"tooltip", nullptr}});
    };
    controls.push_back(Value::map({
        {"_c", "Container"},
        {"_i", id++},
        {"padding", Value::map({{"left", 8}, {"top", 4}, {"right", 8}, {"bottom", 4}})},
        {"bgcolor", "#1f6feb"},
        {"border_radius", 6.5},
        {"on_click", true},
        {"data", Value(Bytes(tag))},
        {"shadow",
         Value::list({Value::map(
             {{"blur_radius", 3.0}, {"color", "black12"}, {"offset", Value::list({0, 2})}})})},
        {"content",
         Value::map({
             {"_c", "Row"},
             {"_i", id++},
             {"spacing", 10},
             {"controls", Value::list({
                              Value::map({{"_c", "Icon"}, {"_i", id++}, {"name", 0xe88a}}),
                              text("Row " + std::to_string(r), 14.0),
                              text("A longer description of the row that wraps", 12.5),
                          })},
         })},
    }));
  }
  auto body = std::make_shared<ValueMap>(ValueMap{
      {"id", 1},
      {"patch", Value::list({Value::list({0}),
                             Value::list({0, 0, "controls", Value::list(std::move(controls))})})}});
  return Message(MessageAction::patchControl, body).toList();
}

// A session whose channel hands received values to it the way the socket channel does.
struct Session {
  Session() {
    silenceDebugPrint();
    backend = ZorvBackend::create(bench::backendOptions(bench::deliveringTo(deliver)));
    backend->updatePageSize(ui::Size(800, 600));
    backend->onRouteUpdated("/");
    clock.flush();
  }
  // The session's diagnostics stay silenced for the rest of the run: another session may
  // still be disposed after this one.
  ~Session() { backend->dispose(); }

  // Bytes in, controls out: what a socket read does with a chunk.
  void receive(const std::vector<std::uint8_t>& wire) {
    deserializer.addChunk(wire);
    auto values = deserializer.decodeMessages();
    deliverMessages(values, deliver, [] { return true; });
  }

  ui::ManualClock clock;
  ui::ScopedClock scoped{clock};
  ChannelMessageCallback deliver;
  std::shared_ptr<ZorvBackend> backend;
  StreamingMsgpackDeserializer deserializer;
};

// CPU time of this thread: on a machine shared with builds, wall time mostly measures the
// others.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Best CPU time of `rounds` rounds of `reps` calls, in seconds per call.
double bestOf(int rounds, int reps, const std::function<void()>& fn) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    double t0 = cpuSeconds();
    for (int i = 0; i < reps; ++i) fn();
    best = std::min(best, (cpuSeconds() - t0) / reps);
  }
  return best;
}

std::size_t countAllocations(const std::function<void()>& fn) {
  gAllocations = 0;
  gCounting = true;
  fn();
  gCounting = false;
  return gAllocations;
}

// Minor page faults of this thread per call of `fn`, over `reps` calls.
double faultsPerCall(int reps, const std::function<void()>& fn) {
  rusage before{}, after{};
  getrusage(RUSAGE_THREAD, &before);
  for (int i = 0; i < reps; ++i) fn();
  getrusage(RUSAGE_THREAD, &after);
  return static_cast<double>(after.ru_minflt - before.ru_minflt) / reps;
}

// MB/s of msgpack.unpackb on the bytes of `path`, best of `rounds`; 0 when Python or its
// msgpack module is missing.
double pythonMBps(const std::string& path, std::size_t size, int rounds, int reps) {
  std::string script =
      "import msgpack, time, sys\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "best = 1e9\n"
      "for _ in range(" +
      std::to_string(rounds) +
      "):\n"
      "    t = time.thread_time()\n"
      "    for _ in range(" +
      std::to_string(reps) +
      "):\n"
      "        msgpack.unpackb(data)\n"
      "    best = min(best, (time.thread_time() - t) / " +
      std::to_string(reps) +
      ")\n"
      "print(best)\n";
  std::string scriptPath = path + ".py";
  std::ofstream(scriptPath) << script;
  std::string command = "/usr/bin/python3 -c \"exec(open('" + scriptPath + "').read())\" " + path;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 0;
  char line[128] = {};
  bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  int status = pclose(pipe);
  std::filesystem::remove(scriptPath);
  if (!got || status != 0) return 0;
  double seconds = std::atof(line);
  return seconds > 0 ? static_cast<double>(size) / seconds / 1e6 : 0;
}

// The least that building and releasing `count` controls can cost while each is a shared
// object with weak links to itself, to its parent and to its session and holds its
// properties by shared pointer: bare objects of a control's size, memory from a free list,
// no id index, no properties. Seconds per page.
struct BareSession {};
struct BareProperties {
  std::int64_t words[6] = {};
};
struct BareControl : std::enable_shared_from_this<BareControl> {
  std::weak_ptr<BareControl> parent;
  std::weak_ptr<BareSession> session;
  std::int64_t id = 0;
  std::shared_ptr<BareProperties> properties;
  char rest[120] = {};
};
// Memory from one of two free lists (controls, properties), whatever type the library asks for.
struct FreeLink {
  FreeLink* next;
};
FreeLink* gFreeLists[2] = {};

void drainFreeList(int list) {
  while (FreeLink* link = gFreeLists[list]) {
    gFreeLists[list] = link->next;
    ::operator delete(link);
  }
}

template <class T, int List>
struct FreeListAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = FreeListAllocator<U, List>;
  };
  FreeListAllocator() = default;
  template <class U>
  FreeListAllocator(const FreeListAllocator<U, List>&) {}
  T* allocate(std::size_t n) {
    if (FreeLink* link = gFreeLists[List]) {
      gFreeLists[List] = link->next;
      return reinterpret_cast<T*>(link);
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) {
    auto* link = reinterpret_cast<FreeLink*>(p);
    link->next = gFreeLists[List];
    gFreeLists[List] = link;
  }
  template <class U>
  bool operator==(const FreeListAllocator<U, List>&) const {
    return true;
  }
};

double bareControlsSeconds(int count, int rounds, int reps) {
  auto session = std::make_shared<BareSession>();
  auto root = std::allocate_shared<BareControl>(FreeListAllocator<BareControl, 0>());
  std::vector<std::shared_ptr<BareControl>> page, next;
  page.reserve(count);
  next.reserve(count);
  auto build = [&] {
    for (int i = 0; i < count; ++i) {
      auto control = std::allocate_shared<BareControl>(FreeListAllocator<BareControl, 0>());
      control->parent = root;
      control->session = session;
      control->id = i;
      control->properties =
          std::allocate_shared<BareProperties>(FreeListAllocator<BareProperties, 1>());
      next.push_back(std::move(control));
    }
    page.swap(next);
    next.clear();  // the page before is released
  };
  const double seconds = bestOf(rounds, reps, build);
  page.clear();
  root.reset();
  // The memory goes back, so that the paths measured after this one find the heap as before.
  drainFreeList(0);
  drainFreeList(1);
  return seconds;
}

void run(int rows, int rounds) {
  auto wire = encodeMsgpack(pagePatchMessage(rows));
  const double mb = static_cast<double>(wire.size()) / 1e6;
  const int reps = std::max(1, static_cast<int>(2e6 / static_cast<double>(wire.size())));

  Session session;
  auto controls = [&] { session.receive(wire); };
  controls();
  // Two pages of the same size (every id takes three bytes) with ids of their own.
  const std::int64_t firstId = 1000;
  const std::vector<std::vector<std::uint8_t>> turns{
      encodeMsgpack(pagePatchMessage(rows, firstId)),
      encodeMsgpack(pagePatchMessage(rows, firstId + rows * 5 + 10))};
  std::size_t turn = 0;
  Session navigating;
  auto newIds = [&] { navigating.receive(turns[turn++ % 2]); };
  newIds();
  if (!session.backend->controlIndex().get(10)) {
    std::fprintf(stderr, "the page did not reach the control tree\n");
    std::exit(1);
  }
  Bytes bytes(wire);
  auto values = [&] { decodeMsgpack(bytes); };
  auto cxx = [&] {
    msgpack::object_handle oh =
        msgpack::unpack(reinterpret_cast<const char*>(wire.data()), wire.size());
    (void)oh;
  };

  std::string path =
      (std::filesystem::temp_directory_path() / ("page_" + std::to_string(rows) + ".msgpack"))
          .string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(wire.data()), static_cast<std::streamsize>(wire.size()));
  // The paths take turns, round by round, and Python runs before and after them: a machine
  // that slows down for a while slows all of them, not whichever ran at the time.
  double python = pythonMBps(path, wire.size(), rounds, reps);
  double tControls = 1e9, tNewIds = 1e9, tValues = 1e9, tCxx = 1e9;
  for (int r = 0; r < rounds; ++r) {
    tControls = std::min(tControls, bestOf(1, reps, controls));
    tNewIds = std::min(tNewIds, bestOf(1, reps, newIds));
    tValues = std::min(tValues, bestOf(1, reps, values));
    tCxx = std::min(tCxx, bestOf(1, reps, cxx));
  }
  python = std::max(python, pythonMBps(path, wire.size(), rounds, reps));
  std::filesystem::remove(path);

  // The controls path in its two halves, each the best of as many calls: bytes to values, and
  // values to the control tree (the page's controls built, the previous page's released).
  double tDecode = 1e9, tDeliver = 1e9;
  for (int i = 0; i < rounds * reps; ++i) {
    double t0 = cpuSeconds();
    session.deserializer.addChunk(wire);
    auto decoded = session.deserializer.decodeMessages();
    double t1 = cpuSeconds();
    deliverMessages(decoded, session.deliver, [] { return true; });
    double t2 = cpuSeconds();
    tDecode = std::min(tDecode, t1 - t0);
    tDeliver = std::min(tDeliver, t2 - t1);
  }

  std::size_t allocControls = countAllocations(controls);
  std::size_t allocValues = countAllocations(values);
  double faultsControls = faultsPerCall(reps, controls);
  double faultsValues = faultsPerCall(reps, values);
  const double tBare = bareControlsSeconds(rows * 5, rounds, reps);

  double controlsMBps = mb / tControls, valuesMBps = mb / tValues, cxxMBps = mb / tCxx;
  double newIdsMBps = static_cast<double>(turns[0].size()) / 1e6 / tNewIds;
  std::printf("page of %d rows, %zu bytes, %d controls (best of %d rounds of %d)\n", rows,
              wire.size(), rows * 5, rounds, reps);
  std::printf("  bytes -> controls  %8.1f MB/s  %7zu allocations  %7.0f page faults\n",
              controlsMBps, allocControls, faultsControls);
  std::printf("    of which          %8.1f us decoding, %.1f us building and releasing controls\n",
              tDecode * 1e6, tDeliver * 1e6);
  std::printf("  new ids each page  %8.1f MB/s\n", newIdsMBps);
  std::printf("  bytes -> values    %8.1f MB/s  %7zu allocations  %7.0f page faults\n", valuesMBps,
              allocValues, faultsValues);
  std::printf("  msgpack-cxx        %8.1f MB/s\n", cxxMBps);
  if (python > 0) {
    std::printf("  python unpackb     %8.1f MB/s\n", python);
    std::printf("  controls / python  %8.2f x\n", controlsMBps / python);
    std::printf("  new ids / python   %8.2f x\n", newIdsMBps / python);
  } else {
    std::printf("  python unpackb     unavailable (/usr/bin/python3 with msgpack)\n");
  }
  std::printf("  values / cxx       %8.2f x\n", valuesMBps / cxxMBps);
  std::printf("  bare shared controls %6.1f us a page: the least its controls can cost\n",
              tBare * 1e6);
  if (python > 0) {
    // At three times Python's speed, the time a page may take, and what of it is left for
    // decoding once its controls cost no more than bare ones.
    const double budget = mb / (3 * python);
    const double left = budget - tBare;
    std::printf("  at 3x python        %6.1f us a page, %.1f us of it for decoding", budget * 1e6,
                left * 1e6);
    if (left > 0) {
      std::printf(" (%.0f MB/s, %.2f x msgpack-cxx)", mb / left, mb / left / cxxMBps);
    }
    std::printf("\n");
  }
}

}  // namespace

// Runs one path alone for `seconds` of CPU time on the 200-row page.
void profile(const std::string& path, double seconds) {
  auto wire = encodeMsgpack(pagePatchMessage(200));
  Session session;
  Bytes bytes(wire);
  std::function<void()> fn = [&] { session.receive(wire); };
  if (path == "values") fn = [&] { decodeMsgpack(bytes); };
  double start = cpuSeconds();
  while (cpuSeconds() - start < seconds) {
    for (int i = 0; i < 100; ++i) fn();
  }
}

int main(int argc, char** argv) {
  // The shell runs with GLib's and GTK's helper threads, and in a process with threads the
  // counts of shared objects (a control, its links, its index entry) change by atomic
  // instructions. A benchmark that never started a thread would not pay for them: one thread
  // is started and ended first, after which the library uses them for the rest of the run.
  std::thread([] {}).join();
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  if (argc > 2) {
    profile(argv[2], rounds);
    return 0;
  }
  run(200, rounds);
  run(2000, rounds);
  return 0;
}
