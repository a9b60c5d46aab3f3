// The file picker's uploads against a local HTTP server: the files arrive whole, with "upload"
// progress events from 0 to 1; a path-only URL goes to the page's host and port; failures
// arrive as events. The platform's chooser is stood in for by a channel that answers with the
// test's files.

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <filesystem>
#include <fstream>

#include "client/src/services/file_picker_service.h"
#include "client/src/services/page_services.h"
#include "client/src/transport/msgpack_codec.h"
#include "support/plugin_host.h"
#include "support/session_harness.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::PluginHost;
using testing::SessionHarness;

// What the stand-in chooser answers to the next call.
Value g_chosen;

// Gives every call the same kind of answer, a msgpack list of true and the current g_chosen,
// without looking at the method or its arguments. A test therefore sets g_chosen before it makes
// the call.
void answerChooser(AmbrelMethodCall* call, const std::uint8_t*, std::size_t, void*) {
  auto reply = encodeMsgpack(Value::list({true, g_chosen}));
  ambrel_method_call_respond(call, reply.data(), reply.size());
}

class FilePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PluginHost::available()) GTEST_SKIP() << "no X display";
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/ambrel-upload-XXXXXX";
    dir = mkdtemp(pattern);
    fs::create_directories(dir + "/received");
    // Comes before the session setup because `port`, which the page address needs, is filled in
    // here.
    startServer();

    SessionHarness::Setup setup;
    setup.pageUrl = "http://127.0.0.1:" + port + "/app";
    h = std::make_unique<SessionHarness>(setup);
    // The host runs on the harness's clock, so one clock drives the session and the plugin side,
    // and TearDown has to drop the host before the harness.
    host = std::make_unique<PluginHost>(h->clock);
    ambrel_plugin_registrar_set_method_handler(host->registrar(), "file_chooser", answerChooser,
                                               nullptr, nullptr);
    h->startRegistered(
        {{"_services",
          Value::map(
              {{"_c", "ServiceRegistry"},
               {"_i", 10},
               {"_services", Value::list({Value::map(
                                 {{"_c", "FilePicker"}, {"_i", 40}, {"on_upload", true}})})}})}});
    // The registry is filled from the page's controls, so the service with id 40 can be looked up
    // only after this.
    services.sync(h->backend, h->backend->page());
    // The cast gives null when id 40 has no service or one of another class, and the assertion
    // below reports either.
    service = std::dynamic_pointer_cast<FilePickerService>(services.registry()->serviceFor(40));
    ASSERT_TRUE(service);
    control = h->backend->controlIndex().get(40);
  }
  void TearDown() override {
    services.dispose();
    host.reset();
    h.reset();
    // Still null when SetUp was skipped. The wait after the forced exit makes sure that the server
    // is gone before its directory is removed.
    if (server) {
      g_subprocess_force_exit(server);
      g_subprocess_wait(server, nullptr, nullptr);
      g_object_unref(server);
    }
    fs::remove_all(dir);
  }

  void startServer() {
    std::string script =
        std::string(AMBREL_SOURCE_DIR) + "/tests/client/services/support/upload_server.py";
    const char* argv[] = {AMBREL_PYTHON, script.c_str(), (dir + "/received").c_str(), nullptr};
    std::string received = dir + "/received";
    // argv stores a bare pointer, so it is set to a named string that lives until the process has
    // been started.
    argv[2] = received.c_str();
    server = g_subprocess_newv(
        argv, GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
        nullptr);
    ASSERT_TRUE(server);
    GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(server));
    // The first line the server prints is its port. The read blocks until that line is there, so
    // the setup does not run ahead of the server.
    gchar* line = g_data_input_stream_read_line(out, nullptr, nullptr, nullptr);
    ASSERT_TRUE(line);
    port = line;
    g_free(line);
    g_object_unref(out);
  }

  // Byte i is the letter 'a' + i % 26, so byte 0 is "a" and byte 27 is "b"; most lost or misplaced
  // pieces then change the content. The stream closes on return, so the caller finds a complete
  // file.
  std::string makeFile(const std::string& name, std::size_t size) {
    std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>('a' + i % 26));
    return path;
  }
  // A file that does not exist reads as an empty string, which the failure test uses to show that
  // nothing arrived.
  std::string received(const std::string& name) {
    std::ifstream in(dir + "/received/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  Value call(const std::string& name, Value args) {
    auto f = control->invokeMethod(name, std::move(args), std::chrono::seconds(1));
    EXPECT_TRUE(host->runUntil([&] { return f.isReady(); }));
    if (!f.isReady()) return Value("timed out");
    return f.hasError() ? Value("error: " + f.errorMessage()) : f.get();
  }
  Value pick(ValueList paths, bool withData = false) {
    // Has to be set before the call, since the chooser reads it while answering.
    g_chosen = Value::list(std::move(paths));
    return call("pick_files", Value::map({{"allow_multiple", true}, {"with_data", withData}}));
  }
  // Runs the uploads of an "upload" call to their end; the "upload" events they sent.
  std::vector<Value> upload(ValueList files) {
    // Drops what was sent earlier, so the events collected below belong to this call.
    h->clearSent();
    EXPECT_TRUE(call("upload", Value::map({{"files", Value::list(std::move(files))}})).isNull());
    // The answer to the call is checked on its own; the events are read once this future is ready,
    // when the last of them has been sent.
    auto done = service->uploadsDone();
    EXPECT_TRUE(host->runUntil([&] { return done.isReady(); }, 20));
    std::vector<Value> events;
    for (const auto& e : testing::eventsIn(h->sent())) {
      if (e.name == "upload") events.push_back(e.data);
    }
    return events;
  }

  static std::vector<std::string> texts(const std::vector<Value>& values) {
    std::vector<std::string> out;
    for (const Value& v : values) out.push_back(v.toString());
    return out;
  }

  std::string dir, port;
  GSubprocess* server = nullptr;
  std::unique_ptr<SessionHarness> h;
  std::unique_ptr<PluginHost> host;
  PageServices services;
  std::shared_ptr<FilePickerService> service;
  ControlPtr control;
};

TEST_F(FilePickerTest, UploadsArriveWholeWithProgress) {
  // 600 * 1024 is the 614400 expected below: large enough for progress to be reported between
  // start and end.
  std::string big = makeFile("big.bin", 600 * 1024);
  std::string small = makeFile("small.txt", 10);
  Value picked = pick({big, small});
  ASSERT_TRUE(picked.isList()) << picked.toString();
  EXPECT_EQ(picked.toString(), "[{id: 0, name: big.bin, path: " + big +
                                   ", size: 614400, bytes: null}, {id: 1, name: small.txt, "
                                   "path: " +
                                   small + ", size: 10, bytes: null}]");

  // The two requests differ on purpose: one names its file by id, has a path-only URL and uses
  // PUT, the other goes by name with a full URL and POST.
  auto events = upload({Value::map({{"id", 0}, {"upload_url", "/up/big?x=1"}, {"method", "PUT"}}),
                        Value::map({{"name", "small.txt"},
                                    {"upload_url", "http://127.0.0.1:" + port + "/up/small"},
                                    {"method", "POST"}})});
  // The path-only URL went to the page's host and port.
  EXPECT_EQ(received("PUT_up_big_x=1"), fileText(big));
  // The server names a file after the method and the URL: POST to /up/small is stored as
  // "POST_up_small", and PUT to /up/big?x=1 as "PUT_up_big_x=1".
  EXPECT_EQ(received("POST_up_small"), fileText(small));

  // Events are sorted out by file name, so the checks do not depend on how the two uploads
  // interleave.
  std::vector<double> big_progress;
  std::vector<std::string> small_events;
  for (const Value& e : events) {
    const ValueMap& m = *e.asMap();
    EXPECT_TRUE(m.get("error").isNull()) << e.toString();
    if (m.get("file_name") == Value("big.bin"))
      big_progress.push_back(m.get("progress").asDouble());
    if (m.get("file_name") == Value("small.txt")) small_events.push_back(e.toString());
  }
  // At least four values means two or more between 0.0 and 1.0. Steps of a tenth give eleven
  // values with both ends, and the upper limit of twelve leaves room for one more.
  ASSERT_GE(big_progress.size(), 4u) << "reported along the way";
  EXPECT_EQ(big_progress.front(), 0.0);
  EXPECT_EQ(big_progress.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(big_progress.begin(), big_progress.end()));
  EXPECT_LE(big_progress.size(), 12u) << "about every tenth";
  EXPECT_EQ(small_events,
            (std::vector<std::string>{"{file_name: small.txt, progress: 0.0, error: null}",
                                      "{file_name: small.txt, progress: 1.0, error: null}"}));
  // Uploaded files leave the picked list: a second upload of them finds nothing.
  EXPECT_TRUE(service->picked()->empty());
}

TEST_F(FilePickerTest, FailuresArriveAsEvents) {
  std::string a = makeFile("a.txt", 100);
  pick({a});
  // The server refuses the first upload after it has begun, so a 0.0 event comes before the error.
  // The second request matches no picked file and gives no event, just the diagnostic checked
  // below.
  EXPECT_EQ(texts(upload({Value::map({{"id", 0}, {"upload_url", "/fail"}, {"method", "PUT"}}),
                          Value::map({{"name", "zzz"}, {"upload_url", "/x"}, {"method", "PUT"}})})),
            (std::vector<std::string>{
                "{file_name: a.txt, progress: 0.0, error: null}",
                "{file_name: a.txt, progress: null, error: Upload endpoint returned code 500: "
                "nope}"}));
  EXPECT_NE(std::find(h->diagnostics.begin(), h->diagnostics.end(),
                      "FilePicker Error: File 'zzz' (id: null) not found."),
            h->diagnostics.end());

  // A file picked with its data cannot be streamed.
  Value withData = pick({a}, /*withData=*/true);
  EXPECT_TRUE(withData.asList()->at(0).asMap()->get("bytes").isBytes());
  // The error is the sole event, without a 0.0 before it: the upload fails before it starts.
  EXPECT_EQ(texts(upload({Value::map({{"id", 0}, {"upload_url", "/up/a"}, {"method", "PUT"}})})),
            (std::vector<std::string>{
                "{file_name: a.txt, progress: null, error: Cannot read file from null stream}"}));
  EXPECT_TRUE(received("PUT_up_a").empty());
}

TEST_F(FilePickerTest, ACancelledPickReturnsNothingAndUploadsNothing) {
  pick({makeFile("earlier.txt", 5)});
  // A null answer from the chooser stands for a cancelled dialog.
  g_chosen = Value();
  EXPECT_EQ(call("pick_files", Value::map({{"allow_multiple", false}})).toString(), "[]");
  // Before the cancelled pick, id 0 was earlier.txt. No event at all shows that the cancelled pick
  // emptied the list and did not leave the old files in place.
  EXPECT_TRUE(
      upload({Value::map({{"id", 0}, {"upload_url", "/up/a"}, {"method", "PUT"}})}).empty());
  EXPECT_EQ(call("pick_files", Value::map()), Value("error: pick_files needs \"allow_multiple\""));
}

// Needs no fixture, so it also runs without a display.
TEST(UploadUrlTest, ResolvedAgainstThePageAddress) {
  struct Case {
    const char* url;
    const char* page;
    const char* expected;
  };
  for (const Case& c : {
           // A full URL is kept whatever the page address is. A path replaces the page's own path
           // ("/app" is dropped) and gets a leading slash if it has none, and a tcp page address
           // turns into http with the same host and port.
           Case{"https://files.example/up?a=1", "zorv_1.sock", "https://files.example/up?a=1"},
           Case{"/up?a=1", "http://127.0.0.1:8550/app", "http://127.0.0.1:8550/up?a=1"},
           Case{"up", "https://host:9/", "https://host:9/up"},
           Case{"/up", "tcp://10.0.0.2:8000", "http://10.0.0.2:8000/up"},
       }) {
    EXPECT_EQ(resolveUploadUrl(c.url, c.page), c.expected) << c.url << " on " << c.page;
  }
  // A socket name has no host to resolve a path against, so this throws.
  EXPECT_THROW(resolveUploadUrl("/up", "zorv_1.sock"), std::runtime_error);
}

}  // namespace
}  // namespace zorv
