// The clipboard service on the X clipboard (Xvfb): another program, xclip, reads what the
// service put there and the service reads what xclip put there — text, PNG images and file
// lists.

#include <gtest/gtest.h>

#include <gio/gio.h>

#include "client/src/services/clipboard_service.h"
#include "client/src/utils/debug_print.h"
#include "support/plugin_host.h"

namespace zorv {
namespace {

using testing::PluginHost;

// Each test plays both sides of the clipboard: call() invokes the service through its control, and
// xclip() runs the other program as a child process. Both are asynchronous, so both turn the
// host's loop with runUntil() until their result is in. SetUp builds host, control and service in
// that order, and TearDown disposes the service while the host still exists.
class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PluginHost::available()) GTEST_SKIP() << "no X display";
    gchar* xclip = g_find_program_in_path("xclip");
    g_free(xclip);
    if (!xclip) GTEST_SKIP() << "xclip is not installed";
    host = std::make_unique<PluginHost>(clock);
    control = Control::fromMap(ValueMap{{"_c", "Clipboard"}, {"_i", 9}}, nullptr);
    service = std::make_shared<ClipboardService>(control);
    service->init();
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when no service was made.
    if (service) service->dispose();
    host.reset();
  }

  // Failures come back as texts ("error: ..." or "timed out"), so a test can compare any outcome
  // with one Value.
  Value call(const std::string& name, Value args = Value()) {
    auto f = control->invokeMethod(name, std::move(args), std::chrono::seconds(1));
    EXPECT_TRUE(host->runUntil([&] { return f.isReady(); })) << name;
    // EXPECT_TRUE does not leave the function, so a future that is not ready has to be turned away
    // before it is read.
    if (!f.isReady()) return Value("timed out");
    return f.hasError() ? Value("error: " + f.errorMessage()) : f.get();
  }

  // Runs xclip with `args`; `input` goes to its standard input (it then keeps serving the
  // selection in the background until another owner takes it). Returns its output.
  std::string xclip(std::vector<std::string> args, std::optional<std::string> input = {}) {
    // The array holds pointers into `args`, which stays unchanged until the process is started;
    // the closing nullptr marks the end of the list for GLib.
    std::vector<const char*> argv{"xclip", "-selection", "clipboard"};
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    GError* error = nullptr;
    // The serving copy must hold none of our output streams: a test runner waits for them to
    // close before it counts the test as ended.
    auto flags =
        input ? GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                                 G_SUBPROCESS_FLAGS_STDERR_SILENCE)
              : G_SUBPROCESS_FLAGS_STDOUT_PIPE;
    GSubprocess* process = g_subprocess_newv(argv.data(), flags, &error);
    if (!process) {
      ADD_FAILURE() << error->message;
      g_clear_error(&error);
      return {};
    }
    struct Result {
      bool done = false;
      std::string out;
    } result;
    // GLib accepts input bytes only for a process started with a stdin pipe, so this stays null
    // when there is no `input`.
    GBytes* stdinBytes = input ? g_bytes_new(input->data(), input->size()) : nullptr;
    g_subprocess_communicate_async(
        process, stdinBytes, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer data) {
          auto* r = static_cast<Result*>(data);
          GBytes* out = nullptr;
          g_subprocess_communicate_finish(G_SUBPROCESS(source), res, &out, nullptr, nullptr);
          // With stdout silenced there is no buffer and `out` stays null. Otherwise the length is
          // used for the copy, because PNG output contains zero bytes.
          if (out) {
            gsize n = 0;
            auto* p = static_cast<const char*>(g_bytes_get_data(out, &n));
            r->out.assign(p, n);
            g_bytes_unref(out);
          }
          r->done = true;
        },
        &result);
    EXPECT_TRUE(host->runUntil([&] { return result.done; }));
    if (stdinBytes) g_bytes_unref(stdinBytes);
    g_object_unref(process);
    if (input) {
      // xclip serves from a background copy that takes the selection a moment later: done
      // once xclip itself reads back what it was given.
      std::vector<std::string> readBack;
      // The same arguments with the direction turned round: {"-t", "image/png", "-i"} is read back
      // with {"-t", "image/png", "-o"}, so the target type matches too.
      for (const auto& a : args) readBack.push_back(a == "-i" ? "-o" : a);
      bool owned = false;
      // The inner calls pass no input and so skip this block, which keeps the recursion one level
      // deep. Every attempt also turns the host's loop while it waits.
      for (int attempt = 0; attempt < 200 && !owned; ++attempt) owned = xclip(readBack) == *input;
      EXPECT_TRUE(owned) << "xclip did not take the clipboard";
    }
    return result.out;
  }

  static std::string png(int width, int height) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    // The colour is packed as RGBA: opaque red.
    gdk_pixbuf_fill(pixbuf, 0xff0000ff);
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
    std::string bytes(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
  }

  // "<width>x<height>" of PNG bytes, or "" when they are no image.
  static std::string sizeOf(std::string_view bytes) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    std::string size;
    // A loader must be closed before its last reference goes. When the write fails, && skips the
    // close in this condition, so the else branch does it.
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      // The pixbuf belongs to the loader: it gets no unref of its own and is measured before the
      // loader is released.
      GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(loader);
      size =
          std::to_string(gdk_pixbuf_get_width(p)) + "x" + std::to_string(gdk_pixbuf_get_height(p));
    } else {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
    return size;
  }

  // Declared ahead of `scoped` and `host`, which are built on it, so it is destroyed after them.
  ui::ManualClock clock;
  ui::ScopedClock scoped{clock};
  std::unique_ptr<PluginHost> host;
  ControlPtr control;
  std::shared_ptr<ClipboardService> service;
};

TEST_F(ClipboardTest, TextBothWays) {
  std::vector<std::string> lines;
  {
    // The hook covers this one call, so `lines` holds what was printed while the text was being
    // set.
    ScopedDebugPrintHook hook([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(call("set", Value::map({{"data", "hello from ambrel ✓"}})).isNull());
  }
  // The size counts UTF-8 bytes: 18 for "hello from ambrel " and 3 for the check mark make 21.
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "ClipboardService.set({data: <21 bytes of text>})"),
      lines.end())
      << "copied text may be a password: only its size is printed; printed: "
      << ::testing::PrintToString(lines);
  // The check above finds one good line; this one makes sure that no other line printed the text
  // in full.
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("hello from ambrel"), std::string::npos) << "printed the text: " << line;
  }
  EXPECT_EQ(xclip({"-o"}), "hello from ambrel ✓");

  // xclip now owns the selection, so the service has to fetch the text from another process and
  // cannot answer with what it set itself.
  xclip({"-i"}, std::string("typed elsewhere"));
  EXPECT_EQ(call("get"), Value("typed elsewhere"));

  EXPECT_EQ(call("set", Value::map({{"data", 5}})), Value("error: \"data\" must be a text"));
}

// Every step uses another image size, so a picture left over from an earlier step cannot pass for
// the new one.
TEST_F(ClipboardTest, PngImagesBothWays) {
  std::string image = png(3, 2);
  EXPECT_TRUE(
      call("set_image", Value::map({{"data", Value(Bytes(std::string_view(image)))}})).isNull());
  EXPECT_EQ(sizeOf(xclip({"-t", "image/png", "-o"})), "3x2");

  // A list of byte values is an image too.
  ValueList numbers;
  // The loop variable is unsigned so that bytes above 127 stay positive: the first byte of a PNG,
  // 0x89, goes in as 137.
  for (unsigned char c : png(4, 4)) numbers.emplace_back(static_cast<int>(c));
  EXPECT_TRUE(call("set_image", Value::map({{"data", Value::list(std::move(numbers))}})).isNull());
  EXPECT_EQ(sizeOf(xclip({"-t", "image/png", "-o"})), "4x4");

  xclip({"-t", "image/png", "-i"}, png(5, 7));
  Value got = call("get_image");
  // An error would arrive here as a text, on which asBytes() fails, so the test stops first and
  // shows it.
  ASSERT_TRUE(got.isBytes()) << got.toString();
  EXPECT_EQ(sizeOf(got.asBytes().view()), "5x7");

  // rfind(..., 0) returns 0 only when the text begins with the prefix; whatever follows it is left
  // open.
  EXPECT_EQ(call("set_image", Value::map({{"data", Value(Bytes(std::string_view("nope")))}}))
                .asString()
                .rfind("error: bad_image: The image cannot be read", 0),
            0u);
}

TEST_F(ClipboardTest, FileListsAsUriLists) {
  EXPECT_EQ(call("set_files", Value::map({{"files", Value::list({"/tmp/a b.txt", "/tmp/c"})}})),
            Value(true));
  // The space is escaped as %20, and every entry, the last included, ends in CRLF.
  EXPECT_EQ(xclip({"-t", "text/uri-list", "-o"}), "file:///tmp/a%20b.txt\r\nfile:///tmp/c\r\n");
  EXPECT_TRUE(call("get").isNull()) << "a file list offers no text";
  EXPECT_EQ(call("get_files").toString(), "[/tmp/a b.txt, /tmp/c]");

  // A bare # would start a URI fragment, so a file name carries it as %23; the service must decode
  // it to get "/srv/x#1".
  xclip({"-t", "text/uri-list", "-i"}, std::string("file:///srv/x%231\r\n"));
  EXPECT_EQ(call("get_files").toString(), "[/srv/x#1]");
}

}  // namespace
}  // namespace zorv
