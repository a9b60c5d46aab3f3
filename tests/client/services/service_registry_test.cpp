// Binding service controls to implementations: the page's registry follows its "_services"
// list (visible controls only), property changes reach update(), removal and a new registry
// "uid" dispose, and a type nobody serves fails the update.

#include <gtest/gtest.h>

#include "client/src/services/page_services.h"
#include "client/src/zorv_backend.h"
#include "support/session_harness.h"

namespace zorv {
namespace {

using testing::SessionHarness;

// Records its life cycle as "<event> <id>" lines.
class ProbeService : public ZorvService {
 public:
  ProbeService(ControlPtr control, std::vector<std::string>& log)
      : ZorvService(std::move(control)), log_(log) {}
  // Each event names the control's id, so a test can tell which service it came from and in which
  // order the events ran.
  void init() override { log_.push_back("init " + std::to_string(control()->id())); }
  void update() override {
    // The mode falls back to an empty string, so a control without one logs "update 11 " with a
    // trailing space.
    log_.push_back("update " + std::to_string(control()->id()) + " " +
                   control()->get<std::string>("mode", ""));
  }
  void dispose() override { log_.push_back("dispose " + std::to_string(control()->id())); }

 private:
  // Refers to the vector inside the ProbeExtension that made the service, so the extension must
  // outlive its services.
  std::vector<std::string>& log_;
};

class ProbeExtension : public ZorvExtension {
 public:
  std::shared_ptr<ZorvService> createService(const ControlPtr& control) override {
    // A null result declines the control. The extension therefore does not get in the way of the
    // StoragePaths and Clipboard controls bound further down, and "Nope" ends up with nobody to
    // serve it.
    if (control->type() != "Probe") return nullptr;
    return std::make_shared<ProbeService>(control, log);
  }
  std::vector<std::string> log;
};

Value probe(std::int64_t id, ValueMap props = {}) {
  props.set("_c", "Probe");
  props.set("_i", id);
  return Value(std::make_shared<ValueMap>(std::move(props)));
}

Value registry(ValueList services, std::int64_t uid = 1) {
  // The id stays 10 for each registry built here because registryControl() looks it up by that
  // number. Only the uid tells one registry from its successor.
  return Value::map({{"_c", "ServiceRegistry"},
                     {"_i", 10},
                     {"_internals", Value::map({{"uid", uid}})},
                     {"_services", Value::list(std::move(services))}});
}

class ServiceRegistryTest : public ::testing::Test {
 protected:
  static SessionHarness::Setup withProbes(std::shared_ptr<ProbeExtension> extension) {
    SessionHarness::Setup setup;
    // The lambda holds its own shared_ptr copy, so the backend gets the very extension whose log
    // the fixture reads.
    setup.configure = [extension](ZorvBackendOptions& o) { o.extensions.push_back(extension); };
    return setup;
  }
  // Reads the member `extension`, which is ready at this point only because it is declared before
  // `h`. Members are built in declaration order, so swapping the two would pass an unconstructed
  // pointer.
  ServiceRegistryTest() : h(withProbes(extension)) {}
  void start(ValueList services) {
    h.startRegistered({{"_services", registry(std::move(services))}});
    // Registration has to come first, since it puts the registry on the page that sync() then
    // reads.
    services_.sync(h.backend, h.backend->page());
  }
  ControlPtr registryControl() { return h.backend->controlIndex().get(10); }
  void setServices(ValueList services) {
    // Patches the registry control itself and does not call sync() again, so the changes a test
    // sees afterwards come from the registry reacting to its own control.
    registryControl()->update(ValueMap{{"_services", Value::list(std::move(services))}}, true);
  }
  // Hands out the lines and leaves the log empty, so each check sees just what happened since the
  // previous one. The vector object stays in place, which keeps the references held by the
  // services valid.
  std::vector<std::string> takeLog() { return std::exchange(extension->log, {}); }

  std::shared_ptr<ProbeExtension> extension = std::make_shared<ProbeExtension>();
  SessionHarness h;
  // Declared last and so destroyed first, while the harness and its backend still exist.
  PageServices services_;
};

TEST_F(ServiceRegistryTest, BindingsFollowTheListAndItsControls) {
  start({probe(11), probe(12, {{"visible", false}})});
  EXPECT_EQ(takeLog(), std::vector<std::string>{"init 11"}) << "a hidden service is not bound";
  EXPECT_NE(std::find(h.diagnostics.begin(), h.diagnostics.end(), "Init service registry: 10"),
            h.diagnostics.end());

  // A property change is an update, not a new service.
  h.backend->controlIndex().get(11)->update(ValueMap{{"mode", "fast"}}, true);
  EXPECT_EQ(takeLog(), std::vector<std::string>{"update 11 fast"});

  // Same id stays bound; a new id binds; a dropped id is disposed.
  setServices({probe(11, {{"mode", "fast"}}), probe(13)});
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"init 13"}));
  setServices({probe(13)});
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"dispose 11"}));
  ASSERT_NE(services_.registry(), nullptr);
  EXPECT_EQ(services_.registry()->size(), 1u);

  // A new registry uid starts every service again; the page without a registry ends them.
  h.backend->page()->update(ValueMap{{"_services", registry({probe(13)}, 2)}}, true);
  services_.sync(h.backend, h.backend->page());
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"dispose 13", "init 13"}));
  services_.dispose();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"dispose 13"}));
}

TEST_F(ServiceRegistryTest, AnUnknownTypeFailsTheUpdateAndStopsIt) {
  start({probe(11)});
  // Drops "init 11" so that the check at the end covers the failed update alone.
  takeLog();
  try {
    // The exception travels out of the control's update() to this caller. Control 21 stands behind
    // the unknown type to show that binding stops there.
    setServices({probe(11), Value::map({{"_c", "Nope"}, {"_i", 20}}), probe(21)});
    FAIL() << "the update should fail";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Unknown service: Nope");
  }
  EXPECT_TRUE(takeLog().empty()) << "the services after the unknown one are not bound";
}

TEST_F(ServiceRegistryTest, CallsReachTheServiceAndUnknownMethodsFail) {
  start({Value::map({{"_c", "StoragePaths"}, {"_i", 30}}),
         Value::map({{"_c", "Clipboard"}, {"_i", 31}})});
  // Plays the server: it sends one method call, lets the backend work and returns the last reply
  // as text. An empty string means that no reply was sent.
  auto call = [&](std::int64_t id, const std::string& name) {
    h.clearSent();
    h.receive(MessageAction::invokeControlMethod,
              {{"control_id", id}, {"call_id", "c"}, {"name", name}, {"args", Value::map()}});
    h.flush();
    auto replies = h.sent(MessageAction::invokeControlMethod);
    return replies.empty() ? std::string() : Value(replies.back().body()).toString();
  };
  // A method that is known but has nothing to offer here answers null without an error, unlike the
  // unknown method below.
  EXPECT_EQ(call(30, "get_library_directory"),
            "{control_id: 30, call_id: c, result: null, error: null}");
  EXPECT_EQ(call(31, "paste_everything"),
            "{control_id: 31, call_id: c, result: null, error: Unknown Clipboard method: "
            "paste_everything}");
  EXPECT_NE(std::find(h.diagnostics.begin(), h.diagnostics.end(), "ClipboardService(31).init: {}"),
            h.diagnostics.end());

  // The window control is bound too, without the registry.
  ASSERT_NE(services_.window(), nullptr);
  EXPECT_EQ(services_.window()->control()->id(), ZorvBackend::kWindowId);
  // The id 2 is the window control's, so the call is answered by the window service with its own
  // wording of the error.
  EXPECT_EQ(call(2, "fly"),
            "{control_id: 2, call_id: c, result: null, error: Unknown method Window.fly}");
}

}  // namespace
}  // namespace zorv
