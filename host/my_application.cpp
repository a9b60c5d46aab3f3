/*
 * Runs the GTK application that hosts the view. The command line is saved first, then registration
 * triggers startup, and activation builds a hidden window, passes the saved arguments to a project
 * and puts a view made from it into the window. Dispose frees the saved arguments.
 */
#include "host/my_application.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "ambrel/embedding.h"
#include "host/register_plugins.h"
#include "host/title_bar.h"

namespace {
constexpr const char* kApplicationId = "com.ambrel.gui";
constexpr const char* kTitle = "Ambrel GUI";
}  // namespace

struct _MyApplication {
  // GObject casts between parent and derived pointers, so the parent has to be the first member.
  GtkApplication parent_instance;
  // The command line without the program name, handed to the UI client's entry.
  char** dart_entrypoint_arguments;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

  // On a display other than X11 these stay false and null, and the title bar choice is made from
  // that.
  bool isX11 = false;
  const char* wmName = nullptr;
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  if (GDK_IS_X11_SCREEN(screen)) {
    isX11 = true;
    wmName = gdk_x11_screen_get_window_manager_name(screen);
  }
#endif
  if (ambrel::useHeaderBar(isX11, wmName)) {
    GtkHeaderBar* header = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(header));
    gtk_header_bar_set_title(header, kTitle);
    gtk_header_bar_set_show_close_button(header, TRUE);
    gtk_window_set_titlebar(window, GTK_WIDGET(header));
  } else {
    gtk_window_set_title(window, kTitle);
  }

  // Also matters while hidden: the view asks the window for its size to lay out the app before the
  // window is shown.
  gtk_window_set_default_size(window, 1280, 720);
  // Never shown here: the UI client shows the window once its first frame is ready.
  gtk_widget_realize(GTK_WIDGET(window));

  AmbrelProject* project = ambrel_project_new();
  ambrel_project_set_entry_arguments(project, self->dart_entrypoint_arguments);

  GtkWidget* view = ambrel_view_new(project);
  gtk_widget_show(view);
  gtk_container_add(GTK_CONTAINER(window), view);

  // The view starts the app from an idle callback, so plugins registered before control returns to
  // the main loop are there for its first calls.
  register_plugins(ambrel_view_get_registry(view));

  gtk_widget_grab_focus(view);
  // The view holds its own reference, so this drops just the creator's; the project lives on until
  // the view is destroyed.
  ambrel_project_unref(project);
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  // Element 0 is the program name; everything after it goes to the UI client untouched.
  self->dart_entrypoint_arguments = g_strdupv(*arguments + 1);

  g_autoptr(GError) error = nullptr;
  // Registering runs the startup handler, which has to happen before activation.
  if (!g_application_register(application, nullptr, &error)) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }

  g_application_activate(application);
  *exit_status = 0;
  // TRUE tells GApplication the command line is fully handled, so it does no option parsing of its
  // own and exits with the status set here.
  return TRUE;
}

static void my_application_startup(GApplication* application) {
  // GTK is initialised in the parent's startup, so this call cannot be left out.
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
}

static void my_application_shutdown(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  // Dispose may run more than once; clearing the pointer as it is freed prevents a second free.
  g_clear_pointer(&self->dart_entrypoint_arguments, g_strfreev);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication*) {}

MyApplication* my_application_new() {
  // Non-unique makes each launch its own instance, so activation stays in this process, where the
  // arguments were saved.
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", kApplicationId,
                                     "flags", G_APPLICATION_NON_UNIQUE, nullptr));
}
