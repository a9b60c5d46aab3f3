find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gobject-2.0 gio-2.0 gio-unix-2.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pango pangocairo pangoft2 fontconfig freetype2 harfbuzz)
pkg_check_modules(PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PYEMBED REQUIRED IMPORTED_TARGET python3-embed)
# msgpack-cxx is header only (Debian ships no pkg-config file for it).
find_path(MSGPACK_INCLUDE_DIR msgpack.hpp REQUIRED)
# Without this the library pulls in a thousand Boost headers.
add_compile_definitions(MSGPACK_NO_BOOST)

if(AMBREL_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(AMBREL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
