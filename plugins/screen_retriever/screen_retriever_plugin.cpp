// Channel "screen_retriever": the monitors, their geometry, work area and scale.

#include "plugins/screen_retriever/screen_retriever_plugin.h"

#include <stdexcept>
#include <string>

#include "plugins/common/method_channel.h"

namespace {

using namespace ambrel::plugins;

// Throws instead of returning null, so the three channel methods can use the display without a
// check of their own.
GdkDisplay* display() {
  GdkDisplay* d = gdk_display_get_default();
  if (!d) throw std::runtime_error("There is no display");
  return d;
}

void packSize(Packer& pk, double width, double height) {
  pk.pack_map(2);
  pk.pack("width");
  pk.pack(width);
  pk.pack("height");
  pk.pack(height);
}

// Mixes two rectangles: "size" is the monitor's full geometry, while "visiblePosition" and
// "visibleSize" come from the work area, which leaves out panels and docks. The id is just the
// list position as text, so it can change when monitors are added or removed. Index 0 without a
// model name gives id "0" and name "Display 1".
void packMonitor(Packer& pk, GdkMonitor* monitor, int index) {
  GdkRectangle geometry;
  GdkRectangle work;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  std::string name = model ? model : "Display " + std::to_string(index + 1);
  // The count must equal the key/value pairs packed below; a nested map counts as one value.
  pk.pack_map(6);
  pk.pack("id");
  pk.pack(std::to_string(index));
  pk.pack("name");
  pk.pack(name);
  pk.pack("size");
  packSize(pk, geometry.width, geometry.height);
  pk.pack("visiblePosition");
  pk.pack_map(2);
  pk.pack("dx");
  pk.pack(static_cast<double>(work.x));
  pk.pack("dy");
  pk.pack(static_cast<double>(work.y));
  pk.pack("visibleSize");
  packSize(pk, work.width, work.height);
  pk.pack("scaleFactor");
  pk.pack(static_cast<double>(gdk_monitor_get_scale_factor(monitor)));
}

// Finds the position by pointer identity, so the primary monitor gets the same id here as in
// getAllDisplays. A monitor that is not listed falls back to 0.
int indexOf(GdkDisplay* d, GdkMonitor* monitor) {
  for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) {
    if (gdk_display_get_monitor(d, i) == monitor) return i;
  }
  return 0;
}

void getPrimaryDisplay(AmbrelMethodCall* call, const msgpack::object&) {
  GdkDisplay* d = display();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(d);
  // X servers without RandR primary information report none; the first one stands in.
  if (!monitor && gdk_display_get_n_monitors(d) > 0) monitor = gdk_display_get_monitor(d, 0);
  if (!monitor) {
    respondError(call, "no_display", "No monitor is connected");
    return;
  }
  respondWith(call, [&](Packer& pk) { packMonitor(pk, monitor, indexOf(d, monitor)); });
}

void getAllDisplays(AmbrelMethodCall* call, const msgpack::object&) {
  GdkDisplay* d = display();
  // Read once, so that the array header and the loop agree on the number of entries.
  int count = gdk_display_get_n_monitors(d);
  respondWith(call, [&](Packer& pk) {
    pk.pack_map(1);
    pk.pack("displays");
    pk.pack_array(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) packMonitor(pk, gdk_display_get_monitor(d, i), i);
  });
}

void getCursorScreenPoint(AmbrelMethodCall* call, const msgpack::object&) {
  GdkSeat* seat = gdk_display_get_default_seat(display());
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  int x = 0;
  int y = 0;
  // Without a seat or pointer the answer stays at 0, 0 rather than becoming an error.
  if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
  respondWith(call, [&](Packer& pk) {
    pk.pack_map(2);
    pk.pack("dx");
    pk.pack(static_cast<double>(x));
    pk.pack("dy");
    pk.pack(static_cast<double>(y));
  });
}

}  // namespace

extern "C" void screen_retriever_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar) {
  serveChannel(registrar, "screen_retriever",
               {{"getPrimaryDisplay", getPrimaryDisplay},
                {"getAllDisplays", getAllDisplays},
                {"getCursorScreenPoint", getCursorScreenPoint}});
}
