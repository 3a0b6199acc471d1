#!/usr/bin/env bash
# cmake --install into scratch prefixes, one of them with the characters a desktop entry must
# quote: the programs run, the datafile is the one built and passes the check, the desktop
# entry is valid and starts the installed editor in a window with the installed datafile, and
# the installed editor without --data takes the installed datafile (under Xvfb) unless the
# working folder has a data.dat. Then: the build that scripts/run.sh makes (setup.sh for the
# editor alone) makes the editor and the datafile the install installs.
#
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1
build=$2
source=$3
scratch=$(mktemp -d)
xvfb=""
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A private X server on a display it picks itself.
Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp -noreset 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
deadline=$((SECONDS + 60))
until [ "$(wc -l <"$scratch/display")" -ge 1 ]; do
  kill -0 "$xvfb" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || fail "Xvfb did not start"
  sleep 0.05
done
export DISPLAY=:$(head -n 1 "$scratch/display")
xdotool mousemove 160 120  # in the window, which then has the keyboard

# The installed editor of prefix $1 run in folder $2 without --data, Enter and Escape held once
# its window is up: it ends with 1 when it got past its datafile to the welcome screen, 255 when
# the datafile was missing or unusable. Prints the status; its stderr goes to $scratch/err.
run_installed_editor() {
  (cd "$2" && XDG_STATE_HOME="$scratch/state" exec "$1/bin/tilemap" --window) >/dev/null 2>"$scratch/err" &
  local editor=$! deadline=$((SECONDS + 60)) status=0
  while kill -0 "$editor" 2>/dev/null && ! xdotool search --onlyvisible --name . >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || { kill "$editor"; fail "no window of the editor in $1"; }
    sleep 0.05
  done
  xdotool keydown Return keydown Escape
  while kill -0 "$editor" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || { kill "$editor"; fail "the editor in $1 did not end on Escape"; }
    sleep 0.05
  done
  wait "$editor" || status=$?
  xdotool keyup Escape keyup Return
  echo "$status"
}
mkdir "$scratch/empty" "$scratch/own"
printf 'not a datafile' >"$scratch/own/data.dat"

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
  status=$(run_installed_editor "$prefix" "$scratch/empty")
  [ "$status" = 1 ] || fail "the editor in $prefix without --data in an empty folder: status $status, $(cat "$scratch/err")"
  status=$(run_installed_editor "$prefix" "$scratch/own")
  [ "$status" = 255 ] && [[ "$(cat "$scratch/err")" == "tilemap: cannot use data.dat: "* ]] \
    || fail "the editor in $prefix took another datafile than the working folder's data.dat: status $status"
done

# The targets setup.sh builds for the editor alone, and the configure it makes for them (its
# build left out: that takes minutes), through stubs of cmake --build and of the package check.
stubs=$scratch/stubs
mkdir -p "$stubs" "$scratch/editor-build/.cmake/api/v1/query"
touch "$scratch/editor-build/.cmake/api/v1/query/codemodel-v2"
cat >"$stubs/cmake" <<STUB
#!/usr/bin/env bash
if [ "\$1" = --build ]; then printf '%s\n' "\$@" >"$scratch/build-arguments"; exit 0; fi
exec "$cmake" "\$@"
STUB
printf '#!/bin/sh\necho "install ok installed"\n' >"$stubs/dpkg-query"
chmod +x "$stubs/cmake" "$stubs/dpkg-query"
PATH=$stubs:$PATH TILEMAP_SETUP=editor bash "$source/scripts/setup.sh" "$scratch/editor-build" \
  || fail "setup.sh for the editor alone"
targets=$(sed -n '/^--target$/,$p' "$scratch/build-arguments" | tail -n +2 | paste -sd ';')
"$cmake" -DBUILD="$scratch/editor-build" -DTARGETS="$targets" -DONLY="tilemap;data.dat" \
  -P "$source/tests/install/made_by_targets.cmake" || fail "the editor's build leaves out the editor or its datafile"
echo "installed and checked: ${#prefixes[@]} prefixes, and the editor's build"
