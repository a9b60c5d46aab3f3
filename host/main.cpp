#include "host/my_application.h"
#include "plugins/kestrum_linux/kestrum_linux_plugin.h"

int main(int argc, char** argv) {
  int status = 0;
  {
    g_autoptr(MyApplication) app = my_application_new();
    status = g_application_run(G_APPLICATION(app), argc, argv);
  }
  // The window may close while the program's interpreter still runs on its thread.
  kestrum_linux_plugin_exit_if_running(status);
  return status;
}
