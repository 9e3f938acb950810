#!/bin/sh
# The Debian packages as users get them: scripts/build-deb builds the window's
# and the command line's from the source tree, lintian and appstreamcli check
# them, and installed.py installs them with apt-get and uses them in new
# mount, network and PID namespaces over a throw-away copy of the machine's
# file system, so the machine is left as it was: the window's first, then
# the command line's alone on a layer without Qt Gui or any display library.
#
# usage: package_test.sh <build-dir> <source-dir>
#        package_test.sh --check      only tells whether it can run here
# Exits 0 when every check passed, 77 when it cannot run here (the reason
# is printed), 1 otherwise.
set -eu

skip() {
    echo "package SKIPPED: $*"
    exit 77
}

[ "$(id -u)" = 0 ] || skip "needs root: apt-get installs the package, in namespaces of its own"
command -v unshare >/dev/null 2>&1 || skip "needs unshare (util-linux)"
unshare --net --mount --pid --fork true 2>/dev/null ||
    skip "unshare cannot make network, mount and PID namespaces on this machine"
for tool in dpkg-buildpackage dh lintian appstreamcli; do
    command -v $tool >/dev/null 2>&1 || skip "needs $tool (scripts/install-deps installs it)"
done
[ "${1:-}" != --check ] || exit 0

fail() { echo "FAIL: $*" >&2; exit 1; }
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
# The same folder as make deb: a second build of the same tree reuses the
# compiler cache.
out_dir="$build_dir/deb"
mkdir -p "$out_dir"

started=$(date +%s)
"$source_dir/scripts/build-deb" "$out_dir" >"$out_dir/build-deb.log" 2>&1 ||
    { tail -n 60 "$out_dir/build-deb.log" >&2; fail "the package did not build"; }
built=$(sed -n 's/^Built //p' "$out_dir/build-deb.log")
deb=$(echo "$built" | grep '/morvane-tracker_' || true)
cli_deb=$(echo "$built" | grep '/morvane-tracker-cli_' || true)
[ -f "$deb" ] && [ -f "$cli_deb" ] || fail "build-deb did not name both packages"
echo "package: built $(basename "$deb") and $(basename "$cli_deb") in $(($(date +%s) - started)) s"
for package in "$deb" "$cli_deb"; do
    echo "--- dpkg -c $(basename "$package")"
    dpkg -c "$package"
    echo "--- dpkg -I (control)"
    dpkg-deb -f "$package"
    echo "--- lintian"
    lintian --fail-on error,warning --info "$package" ||
        fail "lintian found errors or warnings in $(basename "$package")"
done
# The command line installs on a server: nothing graphical among its needs.
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
! echo "$cli_depends" | grep -Ei 'gui|widgets|x11|xcb|wayland|libgl|libegl|font|qpa' ||
    fail "the command line's package depends on a graphical library: $cli_depends"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT INT TERM
dpkg-deb -x "$deb" "$unpacked"
echo "--- appstreamcli validate --pedantic"
for metainfo in "$unpacked"/usr/share/metainfo/*.metainfo.xml; do
    report=$(appstreamcli validate --pedantic --no-net "$metainfo") ||
        { echo "$report"; fail "appstreamcli rejects $(basename "$metainfo")"; }
    echo "$report"
    # Not even a pedantic hint or a note.
    ! echo "$report" | grep -q '^[EWIP]:' ||
        fail "appstreamcli has remarks on $(basename "$metainfo")"
done

was_installed=$(dpkg-query -W -f='${Status}' morvane-tracker 2>/dev/null || true)
was_cli_installed=$(dpkg-query -W -f='${Status}' morvane-tracker-cli 2>/dev/null || true)
outer_mnt=$(readlink /proc/self/ns/mnt)
outer_net=$(readlink /proc/self/ns/net)
unshare --net --mount --pid --fork --kill-child --propagation private \
    /usr/bin/python3 -B "$source_dir/tests/package/installed.py" \
    "$source_dir" "$build_dir" "$deb" "$cli_deb" "$outer_mnt" "$outer_net" ||
    fail "the installed package failed"
[ "$(dpkg-query -W -f='${Status}' morvane-tracker 2>/dev/null || true)" = "$was_installed" ] ||
    fail "the machine's own package state changed"
[ "$(dpkg-query -W -f='${Status}' morvane-tracker-cli 2>/dev/null || true)" = "$was_cli_installed" ] ||
    fail "the machine's own package state changed"
echo "package: build, lintian, appstreamcli, install, use by two users, remove and purge;" \
    "the command line alone without Qt Gui: ok"
