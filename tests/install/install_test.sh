#!/usr/bin/env bash
# cmake --install into scratch prefixes, one of them with the characters a desktop entry must
# quote: the programs run, the datafile is the one built and passes the check, and the desktop
# entry is valid and starts the installed editor in a window with the installed datafile.
#
#   install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Each prefix, and how its entry must write it inside a quoted argument of Exec.
prefixes=("$scratch/plain" "$scratch/"$'odd $name "with" `quotes` 100%\ttab\nline')
written=("$scratch/plain" "$scratch/"'odd \\$name \\"with\\" \\`quotes\\` 100%%\ttab\nline')

for i in "${!prefixes[@]}"; do
  prefix=${prefixes[$i]}
  "$cmake" --install "$build" --prefix "$prefix" >/dev/null
  [ "$("$prefix/bin/tilemap" --version)" = "$("$build/tilemap" --version)" ] || fail "tilemap --version in $prefix"
  "$prefix/bin/tilemap-tool" --version >/dev/null || fail "tilemap-tool in $prefix"
  cmp "$build/data.dat" "$prefix/share/tilemap/data.dat" || fail "data.dat in $prefix"
  "$prefix/bin/tilemap-tool" sheet --extract "$prefix/share/tilemap/data.dat" -o "$scratch/sheet.png" \
    || fail "the installed data.dat does not pass the check"
  entry="$prefix/share/applications/tilemap.desktop"
  desktop-file-validate "$entry" || fail "desktop entry in $prefix"
  got=$(grep '^Exec=' "$entry")
  want="Exec=\"${written[$i]}/bin/tilemap\" --window --guides --keys tiled --data \"${written[$i]}/share/tilemap/data.dat\""
  [ "$got" = "$want" ] || fail "in $prefix: $got, not $want"
done
echo "installed and checked: ${#prefixes[@]} prefixes"
