#!/usr/bin/env bash
# usage: linkage_test.sh LIBRARY HEADER...
# Checks what the shared library asks of the process that loads it, and what it offers.
set -euo pipefail
export LC_ALL=C
library=$1
shift

status=0
# expect_none PROBLEM FINDINGS
expect_none() {
  [[ -n $2 ]] || return 0
  printf '%s:\n%s\n' "$1" "$2" >&2
  status=1
}

dynamic_entries() { readelf --dynamic "$library" | sed -n "s/.*($1).*\[\(.*\)\]/\1/p"; }

soname=$(dynamic_entries SONAME)
[[ $soname == libkvcg.so.1 ]] || expect_none "wrong soname" "'$soname'"

# Calls between our own functions must not be bound to a host's functions of the same names.
flags=$(readelf --dynamic "$library" | sed -n 's/.*(FLAGS) *//p')
[[ $flags == *SYMBOLIC* ]] || expect_none "not linked with -Bsymbolic" "'$flags'"

runtimes='^(libc|libm|libpthread|libgcc_s|libstdc\+\+|ld-linux[^.]*)\.so\.'
expect_none "needs more than the C and C++ runtimes" \
  "$(dynamic_entries NEEDED | grep -Ev "$runtimes")"

relocated=$(ldd -r "$library" 2>&1)
expect_none "no runtime defines" "$(grep -E 'undefined symbol|not found' <<<"$relocated" | c++filt)"

# A declaration starts a line, with the result's type before the name.
declared=$(sed -nE '/^typedef/!s/^[A-Za-z_][A-Za-z0-9_ *]* ([A-Za-z0-9_]+)\(.*/\1/p' "$@" | sort)
grep -qx kvcgStartJob <<<"$declared" || expect_none "no declarations found in" "$*"
exported=$(nm --dynamic --defined-only --format=just-symbols "$library" | sort)
expect_none "declared but not exported" "$(comm -23 <(echo "$declared") <(echo "$exported"))"

echo "$soname: $(wc -l <<<"$declared") entry points, needs" $(dynamic_entries NEEDED)
exit $status
