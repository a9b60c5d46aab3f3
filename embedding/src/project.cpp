/*
 * Keeps what a view needs to start an app, its paths and entry arguments, in one reference-counted
 * object behind a C interface. Both constructors derive the library and assets paths from a bundle
 * directory through makeProject. Arguments have to be set before the view is created, because the
 * view copies them at that point.
 */
#include <glib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ambrel/embedding.h"

struct AmbrelProject {
  int refs = 1;
  std::string executablePath;
  std::string appLibraryPath;
  std::string assetsPath;
  std::vector<std::string> arguments;
};

namespace {

std::string readExecutablePath() {
  std::vector<char> buffer(4096);
  // readlink adds no terminating NUL, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string join(const std::string& dir, const char* rest) {
  gchar* path = g_build_filename(dir.c_str(), rest, nullptr);
  std::string out(path);
  g_free(path);
  return out;
}

AmbrelProject* makeProject(const std::string& bundleDir, std::string executable) {
  auto* project = new AmbrelProject();
  project->executablePath = std::move(executable);
  project->appLibraryPath = join(bundleDir, "lib/libapp.so");
  project->assetsPath = join(bundleDir, "data/assets");
  return project;
}

}  // namespace

namespace ambrel {

const std::vector<std::string>& projectArguments(AmbrelProject* project) {
  return project->arguments;
}

}  // namespace ambrel

extern "C" {

AmbrelProject* ambrel_project_new(void) {
  std::string exe = readExecutablePath();
  // /opt/gui/app gives /opt/gui and so /opt/gui/lib/libapp.so; an unreadable link falls back to
  // the working directory.
  gchar* dir = g_path_get_dirname(exe.empty() ? "." : exe.c_str());
  AmbrelProject* project = makeProject(dir, exe);
  g_free(dir);
  return project;
}

AmbrelProject* ambrel_project_new_for_bundle(const char* bundle_dir) {
  return makeProject(bundle_dir ? bundle_dir : ".", readExecutablePath());
}

AmbrelProject* ambrel_project_ref(AmbrelProject* project) {
  if (project) ++project->refs;
  return project;
}

void ambrel_project_unref(AmbrelProject* project) {
  // The count starts at one for the creator, so a new project needs one unref even if nobody else
  // took a reference.
  if (project && --project->refs == 0) delete project;
}

void ambrel_project_set_entry_arguments(AmbrelProject* project, char** args) {
  if (!project) return;
  // The new list replaces the old one; null args leaves it empty.
  project->arguments.clear();
  for (char** a = args; a && *a; ++a) project->arguments.emplace_back(*a);
}

// The returned pointer belongs to the project and dies with it.
const char* ambrel_project_get_app_library_path(AmbrelProject* project) {
  return project->appLibraryPath.c_str();
}

const char* ambrel_project_get_assets_path(AmbrelProject* project) {
  return project->assetsPath.c_str();
}

const char* ambrel_project_get_executable_path(AmbrelProject* project) {
  return project->executablePath.c_str();
}

}  // extern "C"
