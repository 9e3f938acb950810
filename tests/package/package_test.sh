#!/bin/sh
# The Debian package as users get it: scripts/build-deb builds it from the
# source tree, lintian and appstreamcli check it, and installed.py installs
# it with apt-get and uses it in new mount, network and PID namespaces over
# a throw-away copy of the machine's file system, so the machine is left as
# it was.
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
deb=$(sed -n 's/^Built //p' "$out_dir/build-deb.log")
[ -f "$deb" ] || fail "build-deb named no package"
echo "package: built $(basename "$deb") in $(($(date +%s) - started)) s"
echo "--- dpkg -c"
dpkg -c "$deb"
echo "--- dpkg -I (control)"
dpkg-deb -f "$deb"

echo "--- lintian"
lintian --fail-on error,warning --info "$deb" || fail "lintian found errors or warnings"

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
outer_mnt=$(readlink /proc/self/ns/mnt)
outer_net=$(readlink /proc/self/ns/net)
unshare --net --mount --pid --fork --kill-child --propagation private \
    /usr/bin/python3 -B "$source_dir/tests/package/installed.py" \
    "$source_dir" "$build_dir" "$deb" "$outer_mnt" "$outer_net" ||
    fail "the installed package failed"
[ "$(dpkg-query -W -f='${Status}' morvane-tracker 2>/dev/null || true)" = "$was_installed" ] ||
    fail "the machine's own package state changed"
echo "package: build, lintian, appstreamcli, install, use by two users, remove and purge: ok"
