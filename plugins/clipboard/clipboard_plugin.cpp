// Channel "clipboard": the desktop's text clipboard.

#include "plugins/clipboard/clipboard_plugin.h"

#include <stdexcept>

#include "plugins/common/method_channel.h"

namespace {

using namespace ambrel::plugins;

GtkClipboard* clipboard() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) throw std::runtime_error("There is no display, so there is no clipboard");
  return gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
}

void getText(AmbrelMethodCall* call, const msgpack::object&) {
  gtk_clipboard_request_text(
      clipboard(),
      [](GtkClipboard*, const gchar* text, gpointer data) {
        auto* call = static_cast<AmbrelMethodCall*>(data);
        if (text) {
          respondValue(call, std::string(text));
        } else {
          respondNil(call);
        }
      },
      call);
}

void setText(AmbrelMethodCall* call, const msgpack::object& args) {
  auto text = textArg(args, "text");
  if (!text) {
    respondError(call, "bad_args", "setText needs a \"text\"");
    return;
  }
  GtkClipboard* board = clipboard();
  // Storing into a clipboard manager now would spin a nested main loop that waits on it
  // (seconds, when it hangs) while input is dispatched inside this handler. The text
  // becomes storable here, and GTK hands it to the manager once, when the application quits.
  gtk_clipboard_set_text(board, text->c_str(), static_cast<gint>(text->size()));
  respondNil(call);
}

void hasText(AmbrelMethodCall* call, const msgpack::object&) {
  gtk_clipboard_request_targets(
      clipboard(),
      [](GtkClipboard*, GdkAtom* atoms, gint count, gpointer data) {
        bool has = atoms && gtk_targets_include_text(atoms, count);
        respondValue(static_cast<AmbrelMethodCall*>(data), has);
      },
      call);
}

}  // namespace

extern "C" void clipboard_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar) {
  serveChannel(registrar, "clipboard",
               {{"getText", getText}, {"setText", setText}, {"hasText", hasText}});
}
