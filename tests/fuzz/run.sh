#!/usr/bin/env bash
# Builds and runs libFuzzer targets with clang (address, leak and undefined-behaviour checks).
#   tests/fuzz/run.sh [TARGET...]          every *_fuzz.cpp here when no target is named
# Environment: FUZZ_SECONDS (default 60) per target, FUZZ_OUT (default build-fuzz in the
# repository) for binaries, corpora and crash files.
# Each target NAME is NAME_fuzz.cpp plus the repository sources listed in NAME_fuzz.sources.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
out="${FUZZ_OUT:-$root/build-fuzz}"
cxx="${CLANGXX:-clang++}"
mkdir -p "$out"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/*_fuzz.cpp; do
    name="$(basename "$f" _fuzz.cpp)"
    targets+=("$name")
  done
fi

# shellcheck disable=SC2207
flags=($(pkg-config --cflags --libs glib-2.0 gobject-2.0 gio-2.0))
status=0
for name in "${targets[@]}"; do
  srcs=("$here/${name}_fuzz.cpp")
  if [ -f "$here/${name}_fuzz.sources" ]; then
    while read -r line; do
      [ -n "$line" ] && srcs+=("$root/$line")
    done < "$here/${name}_fuzz.sources"
  fi
  bin="$out/${name}_fuzz"
  echo "== building $name"
  "$cxx" -std=c++20 -g -O1 -DMSGPACK_NO_BOOST -I"$root" \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    "${srcs[@]}" "${flags[@]}" -o "$bin"
  corpus="$out/${name}_corpus"
  mkdir -p "$corpus"
  if [ -d "$here/corpus/$name" ]; then cp -n "$here/corpus/$name"/* "$corpus"/ 2>/dev/null || true; fi
  echo "== running $name for ${seconds}s"
  if ! (cd "$out" && ASAN_OPTIONS=detect_leaks=1 "$bin" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 "$corpus"); then
    echo "!! $name failed; the input that broke it is in $out" >&2
    status=1
  fi
done
exit $status
