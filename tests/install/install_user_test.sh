#!/bin/sh
# make install's user installation in a fresh HOME: the files land in the
# user's folders, the program starts from the .desktop entry's Exec line and
# stays up, a second install keeps the watch list, and uninstall removes the
# program but not follow.db.
# usage: install_user_test.sh <build-dir> <source-dir>
set -eu
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
home=$(mktemp -d)
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT INT TERM
fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME="$home"
unset XDG_DATA_HOME
data="$home/.local/share"
install_user() { make -s -C "$source_dir" -o build install BUILD="$build_dir" >/dev/null; }

install_user
app="$data/morvane-tracker"
desktop="$data/applications/morvane-tracker.desktop"
[ -x "$app/morvane-tracker" ] || fail "no program in $app"
[ -f "$app/follow.db" ] || fail "no follow.db beside the program"
[ -f "$app/morvane-tracker-statistics.so" ] || fail "no 统计 plugin beside the program"
[ -f "$data/icons/morvane-tracker.png" ] || fail "no icon"
[ -f "$desktop" ] || fail "no .desktop entry"
grep -q "^Icon=$data/icons/morvane-tracker.png\$" "$desktop" || fail "Icon line: $(grep ^Icon "$desktop")"
if command -v desktop-file-validate >/dev/null 2>&1; then desktop-file-validate "$desktop"; fi

# Started as the menu would: the Exec line's command, from another folder.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
eval "set -- $exec_line"
[ "$1" = "$app/morvane-tracker" ] || fail "Exec runs $1"
(cd / && QT_QPA_PLATFORM=offscreen exec "$@" >"$home/program.log" 2>&1) &
program_pid=$!
sleep 1.5
kill -0 "$program_pid" 2>/dev/null || { cat "$home/program.log" >&2; fail "the program did not stay up"; }
# It found its follow.db beside itself: SQLite keeps the file open.
ls -l "/proc/$program_pid/fd" | grep -q "$app/follow.db" || fail "the program has no follow.db open"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=

sqlite3 "$app/follow.db" "INSERT INTO \"关注\" VALUES ('2024-03-04 10:00:00', 'company', 'KEEP1', '{}');"
install_user
[ "$(sqlite3 "$app/follow.db" "SELECT exp FROM \"关注\";")" = "KEEP1" ] || fail "reinstall lost the watch list"

make -s -C "$source_dir" uninstall >/dev/null
[ ! -e "$app/morvane-tracker" ] || fail "uninstall left the program"
[ ! -e "$app/morvane-tracker-statistics.so" ] || fail "uninstall left the 统计 plugin"
[ ! -e "$desktop" ] || fail "uninstall left the .desktop entry"
[ ! -e "$data/icons/morvane-tracker.png" ] || fail "uninstall left the icon"
[ "$(sqlite3 "$app/follow.db" "SELECT exp FROM \"关注\";")" = "KEEP1" ] || fail "uninstall took the watch list"
echo "install, start from the menu entry, reinstall and uninstall: ok"
