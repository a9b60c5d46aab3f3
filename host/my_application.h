#pragma once

#include <gtk/gtk.h>

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

// A non-unique application: every launch runs its own window and process.
MyApplication* my_application_new();
