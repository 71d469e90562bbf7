#!/usr/bin/env bash
# Installs the release build into a temporary folder, and builds and runs the C program of the README against that
# copy: once through pkg-config, once through the CMake package.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

# The README shows hello.c whole.
diff <(sed -n '/^```c$/,/^```$/{//!p}' README.md) examples/standalone/hello.c ||
  { echo "The README's program is not examples/standalone/hello.c." >&2 && exit 1; }

./dev build
cmake --install build/release --prefix "$prefix" >/dev/null

export PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name duzevu.pc)")
gcc -std=c11 examples/standalone/{hello,start}.c $(pkg-config --cflags --libs duzevu) \
  -Wl,-rpath,"$(pkg-config --variable=libdir duzevu)" -o "$prefix/hello"
cmake -S examples/standalone -B "$prefix/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/build" >/dev/null

for program in "$prefix/hello" "$prefix/build/hello"; do
  output=$("$program" 2>&1)
  [ "$output" = "Hello From C" ] || { echo "$program printed: $output" >&2 && exit 1; }
done
echo "The installed library works through pkg-config and through CMake."
