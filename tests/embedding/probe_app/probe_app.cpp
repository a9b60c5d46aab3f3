// Stands in for lib/libapp.so inside the real ambrel_gui: reports what the host handed it
// (arguments, the window as it stands, the plugin channels) on stdout, then ends the process.

#include <gtk/gtk.h>
#include <unistd.h>
#include <msgpack.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "embedding/include/ambrel/embedder.h"

namespace {

// Set at the start of ambrel_app_main, before call() uses it.
const AmbrelEmbedderApi* g_api = nullptr;
// Calls still waiting for a reply. Reaching zero ends the process, so this counts on replies
// arriving from the main loop after all calls are made; a reply from inside invoke_method would
// end the run at the first one.
int g_pending = 0;

void report(const std::string& line) {
  // Standard output is a pipe here and therefore buffered in blocks, and _exit does not flush it,
  // so each line is flushed at once.
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Prints the properties of each toplevel window; with more than one, their lines follow each other
// without a mark between.
void reportWindow() {
  GList* toplevels = gtk_window_list_toplevels();
  report("toplevels=" + std::to_string(g_list_length(toplevels)));
  for (GList* l = toplevels; l; l = l->next) {
    GtkWindow* window = GTK_WINDOW(l->data);
    int width = 0, height = 0;
    gtk_window_get_default_size(window, &width, &height);
    const char* title = gtk_window_get_title(window);
    GtkWidget* bar = gtk_window_get_titlebar(window);
    // A header bar shows its own title, so that one is reported in place of the window's.
    if (bar && GTK_IS_HEADER_BAR(bar)) title = gtk_header_bar_get_title(GTK_HEADER_BAR(bar));
    GtkWidget* focus = gtk_window_get_focus(window);
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    report(std::string("title=") + (title ? title : "(none)"));
    report("default_size=" + std::to_string(width) + "x" + std::to_string(height));
    report(std::string("realized=") + (gtk_widget_get_realized(GTK_WIDGET(window)) ? "1" : "0"));
    report(std::string("visible=") + (gtk_widget_get_visible(GTK_WIDGET(window)) ? "1" : "0"));
    report(std::string("application_window=") + (GTK_IS_APPLICATION_WINDOW(window) ? "1" : "0"));
    report(std::string("focus_is_child=") + (focus && focus == child ? "1" : "0"));
  }
  // Frees the list only; the windows in it belong to GTK.
  g_list_free(toplevels);
}

// Sends [method, {}] or [method, nil]. runPython gets the empty map, so the plugin finds its
// argument of the right kind but without a "script".
void call(const char* channel, const char* method, bool mapArg) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(buffer);
  pk.pack_array(2);
  pk.pack(std::string(method));
  if (mapArg) {
    pk.pack_map(0);
  } else {
    pk.pack_nil();
  }
  ++g_pending;
  // The reply comes after this function has returned, so the tag lives on the heap; the reply
  // callback takes it into a unique_ptr and frees it.
  auto* tag = new std::string(std::string(channel) + "." + method);
  g_api->invoke_method(
      g_api->embedder, channel, reinterpret_cast<const uint8_t*>(buffer.data()), buffer.size(),
      [](void* data, const uint8_t* reply, size_t length) {
        std::unique_ptr<std::string> tag(static_cast<std::string*>(data));
        auto handle = msgpack::unpack(reinterpret_cast<const char*>(reply), length);
        std::ostringstream text;
        text << handle.get();
        report("reply " + *tag + " " + text.str());
        if (--g_pending == 0) {
          report("done");
          // Ends the process on the spot, without exit handlers or static destructors, while the
          // host's main loop is still running.
          _exit(0);
        }
      },
      tag);
}

}  // namespace

// The window is reported before any plugin is called, so the lines show it as the host left it.
// Returning 0 lets the host go on to its main loop, which delivers the replies.
extern "C" int ambrel_app_main(const AmbrelEmbedderApi* api, int argc, const char* const* argv) {
  g_api = api;
  report("argc=" + std::to_string(argc));
  for (int i = 0; i < argc; ++i) report(std::string("arg=") + argv[i]);
  reportWindow();
  call("window_manager", "isVisible", false);
  call("kestrum_linux", "runPython", true);
  call("clipboard", "noSuchMethod", false);
  call("screen_retriever", "noSuchMethod", false);
  call("url_launcher", "noSuchMethod", false);
  call("window_to_front", "noSuchMethod", false);
  call("no_such_channel", "anything", false);
  return 0;
}
