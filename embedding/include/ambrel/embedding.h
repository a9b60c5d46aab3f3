/*
 * What the host executable uses of the embedding: the project description (where the UI
 * library and its data live, and the arguments for its entry) and the view that runs it.
 */
#ifndef AMBREL_EMBEDDING_H
#define AMBREL_EMBEDDING_H

#include <gtk/gtk.h>

#include "ambrel/plugin_registry.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AmbrelProject AmbrelProject;

/* The default layout: lib/libapp.so and data/ next to the running executable. */
AmbrelProject* ambrel_project_new(void);
/* A project rooted elsewhere (tests): lib/ and data/ below `bundle_dir`. */
AmbrelProject* ambrel_project_new_for_bundle(const char* bundle_dir);
AmbrelProject* ambrel_project_ref(AmbrelProject* project);
void ambrel_project_unref(AmbrelProject* project);
/* Copies the NULL-terminated vector; NULL means no arguments. */
void ambrel_project_set_entry_arguments(AmbrelProject* project, char** args);
const char* ambrel_project_get_app_library_path(AmbrelProject* project);
const char* ambrel_project_get_assets_path(AmbrelProject* project);
const char* ambrel_project_get_executable_path(AmbrelProject* project);

/* A focusable widget that loads the UI library once realized and shows its frames. */
GtkWidget* ambrel_view_new(AmbrelProject* project);
/* The view's plugin registry; owned by the view. NULL for a widget that is not a view. */
AmbrelPluginRegistry* ambrel_view_get_registry(GtkWidget* view);

#ifdef __cplusplus
}
#endif

#endif /* AMBREL_EMBEDDING_H */
