#!/usr/bin/env bash
# usage: installed_test.sh BUILD_DIRECTORY README C_COMPILER
# Installs the library in a scratch directory, builds the README's C program against it through
# pkg-config, and has the stand-in printer read what that prints.
set -euo pipefail
build=$1 readme=$2 compiler=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# The script itself, because `cmake --install` would leave its list of files in the build directory.
DESTDIR=$scratch/root cmake -P "$build/src/cmake_install.cmake" >/dev/null
PKG_CONFIG_LIBDIR=$(dirname "$(find "$scratch/root" -name kvcg.pc)")
export PKG_CONFIG_LIBDIR PKG_CONFIG_PATH=

sed -n '/^```c$/,/^```$/{/^```/!p}' "$readme" >print.c
# shellcheck disable=SC2046 # pkg-config answers with several words
"$compiler" -std=c99 -Wall -Wextra -Wpedantic -Werror print.c -o print $(pkg-config --cflags --libs kvcg)

"$build/kvcg-resource" sample.res
LD_LIBRARY_PATH=$(pkg-config --variable=libdir kvcg) ./print >ramp.prn

# One A4 page, with 600 lines in strips of 8.
diff <(echo "page 1: 2410 x 3438 pixels in ramp.png") <("$build/kvcg-printer" --png ramp.png ramp.prn 2>&1 >/dev/null)
diff <(echo 75) <("$build/kvcg-printer" ramp.prn | grep -c 'mkim .* H:8 ')

# A job that cannot start leaves nothing on the stream.
mv sample.res kept.res
if LD_LIBRARY_PATH=$(pkg-config --variable=libdir kvcg) ./print >none.prn; then exit 1; fi
[[ ! -s none.prn ]]
