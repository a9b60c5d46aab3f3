#!/usr/bin/env bash
# Developer entry point.
#   ./dev.sh run [args...]   install what is missing, build, start the shell with the demo app
#   ./dev.sh test            install what is missing, build, run every test
#   ./dev.sh sanitize        the unit and client tests again, built with AddressSanitizer and
#                            UndefinedBehaviorSanitizer (leak checking on) in build-asan/;
#                            any finding fails.
#   ./dev.sh build           build only
#   ./dev.sh install         install system packages only
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${AMBREL_BUILD_DIR:-build}

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libgtk-3-dev libpango1.0-dev libharfbuzz-dev libfreetype-dev libfontconfig-dev libcairo2-dev
  libgdk-pixbuf-2.0-dev librsvg2-dev webp-pixbuf-loader
  python3 python3-dev libpython3.11-dev python3-msgpack python3-websockets python3-certifi
  python3-fonttools python3-brotli python3-pytest
  libmsgpack-cxx-dev libsoup-3.0-dev libzip-dev zip
  fonts-roboto fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev libfuzzer-14-dev
  xvfb xauth xdotool x11-apps imagemagick xclip
)

# Data-only packages from npm, pinned, into ./node_modules: the codec's test vectors and the
# icon fonts that the bundle ships.
NPM_PACKAGES=(msgpack-test-suite@1.0.0 material-icons@1.13.14 framework7-icons@5.0.5)

install_npm() {
  local pkg name version missing=()
  for pkg in "${NPM_PACKAGES[@]}"; do
    name=${pkg%@*} version=${pkg##*@}
    grep -qs "\"version\": \"$version\"" "node_modules/$name/package.json" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  command -v npm >/dev/null || { echo "npm is needed for ${missing[*]}" >&2; exit 1; }
  # All in one go: an install without saving prunes the packages that earlier ones brought.
  npm install --no-save --no-package-lock --no-audit --no-fund --silent "${NPM_PACKAGES[@]}"
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_deps() {
  local missing=()
  for p in "${APT_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  install_npm
}

# Test-only reference for the generated color schemes: a pinned npm package bundled into one
# script (its extensionless imports do not load in Node directly). Never shipped.
install_color_oracle() {
  local dir=tests/toolkit/material/oracle
  command -v npm >/dev/null || { echo "npm is missing: the color oracle tests will fail" >&2; return 0; }
  if [ ! -d "$dir/node_modules" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules" ]; then
    npm ci --prefix "$dir" --no-audit --no-fund --loglevel=error ||
      { echo "color oracle not installed: its tests will fail" >&2; return 0; }
    touch "$dir/node_modules"
  fi
  if [ ! -f "$dir/oracle.bundle.mjs" ] || [ "$dir/oracle.mjs" -nt "$dir/oracle.bundle.mjs" ]; then
    (cd "$dir" && npx --no-install esbuild oracle.mjs --bundle --platform=node --format=esm \
      --outfile=oracle.bundle.mjs --log-level=warning)
  fi
}

build() {
  # Cache hits across checkouts (CI builds a fresh clone in another directory).
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD_DIR" -j2
}

SANITIZE_DIR=${AMBREL_SANITIZE_DIR:-build-asan}
SANITIZE_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# The unit and client suites. The fuzz targets and the end-to-end and embedding tests (which
# drive the whole bundle) stay with the normal build, which keeps this build small.
SANITIZED_SUITES=(
  toolkit_foundation_tests toolkit_painting_tests toolkit_rendering_tests
  toolkit_animation_tests toolkit_gestures_tests toolkit_widgets_tests toolkit_material_tests
  toolkit_cupertino_tests
  client_protocol_tests client_session_tests client_launcher_tests client_parsers_tests
  client_frame_tests client_icons_tests client_services_tests plugins_tests
)

build_sanitized() {
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  cmake -S . -B "$SANITIZE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMBREL_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="$SANITIZE_FLAGS" -DCMAKE_CXX_FLAGS="$SANITIZE_FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build "$SANITIZE_DIR" -j2 --target "${SANITIZED_SUITES[@]}" python_host_child
}

# Runs every sanitized suite (all of them, even after a failure) and ends with one summary
# line of test counts; a suite that fails without naming a test (a finding at exit, a crash)
# counts as one failure.
run_sanitized_suites() {
  local passed=0 failed=0 suite binary log count
  log=$(mktemp)
  for suite in "${SANITIZED_SUITES[@]}"; do
    binary=$(find "$SANITIZE_DIR/tests" -name "$suite" -type f -perm -u+x | head -1)
    echo "== $suite"
    if [ -n "$binary" ] && AMBREL_TEST=1 "$binary" --gtest_brief=1 >"$log" 2>&1; then
      tail -2 "$log"
    else
      [ -n "$binary" ] && cat "$log"
      count=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below.*/\1/p' "$log" | tail -1)
      failed=$((failed + ${count:-1}))
    fi
    count=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)
    passed=$((passed + ${count:-0}))
    : >"$log"
  done
  rm -f "$log"
  echo "sanitize: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

sanitized_tests() {
  # A finding ends the process with an error, children included; leaks are checked at exit.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0"
  # GTK's accessibility bridge keeps strings for the life of the process; the tests need none.
  export NO_AT_BRIDGE=1
  with_display bash -c "$(declare -f run_sanitized_suites); SANITIZE_DIR='$SANITIZE_DIR'; \
    SANITIZED_SUITES=(${SANITIZED_SUITES[*]}); run_sanitized_suites"
}

# Runs a command under a virtual X server when there is no display. Without -noreset the server
# resets whenever its last client leaves, and a window opening during the reset cannot connect.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "$@"; fi
}

case "${1:-}" in
  install) install_deps; install_color_oracle ;;
  build) install_deps; build ;;
  run)
    shift
    install_deps
    build
    with_display "$BUILD_DIR/bundle/ambrel_gui" "$@"
    ;;
  test)
    install_deps
    install_color_oracle
    build
    cd "$BUILD_DIR"
    with_display ctest --output-on-failure -j2 --timeout 600
    ;;
  sanitize)
    install_deps
    build_sanitized
    sanitized_tests
    ;;
  *)
    echo "usage: $0 run [args...] | test | sanitize | build | install" >&2
    exit 2
    ;;
esac
