#!/usr/bin/env bash
# Installs the release build into a temporary folder, and builds and runs the C programs of examples/standalone against
# that copy: once through pkg-config, once through the CMake package. Both must also say where the class catalogue is.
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
for variable in catalog_header catalog; do
  file=$(pkg-config --variable=$variable duzevu)
  [ -f "$file" ] || { echo "pkg-config's $variable names no file: $file" >&2 && exit 1; }
done
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$(pkg-config --variable=catalog duzevu)"

for program in hello files; do
  gcc -std=c11 examples/standalone/{$program,start}.c examples/standalone/try_frame.S \
    $(pkg-config --cflags --libs duzevu) -Wl,-rpath,"$(pkg-config --variable=libdir duzevu)" -o "$prefix/$program"
done
cmake -S examples/standalone -B "$prefix/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/build" >/dev/null

expect() {
  local output
  output=$("$1" 2>&1)
  [ "$output" = "$2" ] || { echo "$1 printed: $output" >&2 && exit 1; }
}
for folder in "$prefix" "$prefix/build"; do
  expect "$folder/hello" "Hello From C"
  expect "$folder/files" $'hello, file\ncaught UnsupportedFormatException'
done
echo "The installed library works through pkg-config and through CMake."
