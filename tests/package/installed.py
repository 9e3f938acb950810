"""Inside the new namespaces that package_test.sh made: checks that they are
private, lays a throw-away layer over the machine's file system and runs the
packages' life in it as root: apt-get install of the window's package, two
new users who use the program, apt-get remove and purge; then, with every
file of Qt Gui, Qt Widgets and the display libraries taken out of the
layer, the command line's package installed alone and used by a third user,
then purged. Whatever the packages or the users write lands in the layer, a
tmpfs of this namespace, and goes with it.

  /tmp/package/root   the machine's / with the layer over it (overlayfs);
                      the test changes root into it
  /etc/hosts there    the services' real host names lead to 127.0.0.1,
                      where the e2e suite's fake services answer
  the CA bundle there the fake services' CA

usage: installed.py <source-dir> <build-dir> <deb> <cli-deb> <outer-mnt-ns> <outer-net-ns>
"""

import glob
import json
import os
import pwd
import signal
import sqlite3
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import ns_guard  # noqa: E402
from harness import bring_up_loopback, start_x_server  # noqa: E402

LAYER = "/tmp/package"
ROOT = os.path.join(LAYER, "root")
STAGE = "/opt/package-test"  # inside ROOT
SERVICE_HOSTS = "www.kuaidi100.com api.morvane.cn www.baidu.com express.baidu.com"
CA_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"
PATH = "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"
PACKAGE = "morvane-tracker"
PROGRAM = "/usr/bin/morvane-tracker"
PLUGIN_PATTERN = "/usr/lib/*/morvane-tracker/morvane-tracker-statistics.so"
CLI_PACKAGE = "morvane-tracker-cli"
COMMAND = "/usr/bin/morvane-track"
# What a server without a display lacks: the packages whose files are taken
# out of the layer before the command line's package is installed alone.
GRAPHICS = [
    "libqt6gui6", "libqt6widgets6", "libqt6dbus6", "libqt6network6", "libqt6svg6",
    "qt6-qpa-plugins", "libx11-6", "libxcb1", "libwayland-client0", "libgl1", "libegl1",
    "libopengl0", "libglx0", "libxkbcommon0", "libfontconfig1", "libfreetype6",
]  # fmt: skip
WATCHED = "73100000002801"
# (home, exp) of the row the first user's watch toggle stores.
WATCHED_ROW = ("中通", WATCHED)


def fail(message):
    print(f"package: {message}", file=sys.stderr, flush=True)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def run(*command, **options):
    return subprocess.run(command, check=True, **options)


def read_staged(source_dir, build_dir, debs):
    """Returns what the run needs, read before /tmp is covered (the tree may
    lie under it)."""
    files = {
        **{os.path.basename(deb): deb for deb in debs},
        "e2e_fake_services": os.path.join(build_dir, "tests", "e2e", "e2e_fake_services"),
    }
    for folder in (os.path.join(source_dir, "tests", "e2e"), HERE):
        for name in os.listdir(folder):
            if name.endswith(".py"):
                files[os.path.join("driver", name)] = os.path.join(folder, name)
    staged = {}
    for target, path in files.items():
        if not os.path.isfile(path):
            fail(f"no {path}; build the target e2e_fake_services first")
        with open(path, "rb") as f:
            staged[target] = (f.read(), os.stat(path).st_mode & 0o777)
    return staged


def lay_out_layer(staged):
    run("mount", "-t", "tmpfs", "-o", "mode=0755,size=1g", "package", "/tmp")
    os.chmod("/tmp", 0o1777)
    for folder in ("upper", "work", "root"):
        os.makedirs(os.path.join(LAYER, folder))
    run(
        "mount", "-t", "overlay", "overlay",
        "-o", f"lowerdir=/,upperdir={LAYER}/upper,workdir={LAYER}/work", ROOT,
    )  # fmt: skip
    run("mount", "-t", "proc", "proc", os.path.join(ROOT, "proc"))
    run("mount", "--rbind", "/dev", os.path.join(ROOT, "dev"))
    run("mount", "--rbind", "/sys", os.path.join(ROOT, "sys"))
    for folder in ("tmp", "run"):
        run("mount", "-t", "tmpfs", "-o", "mode=1777", folder, os.path.join(ROOT, folder))
    with open(os.path.join(ROOT, "etc", "hosts"), "w", encoding="ascii") as f:
        f.write(f"127.0.0.1 localhost {SERVICE_HOSTS}\n")
    for target, (data, mode) in staged.items():
        path = os.path.join(ROOT, STAGE.lstrip("/"), target)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, mode | 0o444)
    os.chmod(os.path.join(ROOT, STAGE.lstrip("/")), 0o755)
    os.chmod(os.path.join(ROOT, STAGE.lstrip("/"), "driver"), 0o755)


def apt_get(*arguments):
    """Runs apt-get; this namespace has no network, so the package's
    dependencies must be on the machine already (the build's are)."""
    environment = {"PATH": PATH, "DEBIAN_FRONTEND": "noninteractive", "LANG": "C.UTF-8"}
    result = subprocess.run(
        ["apt-get", "-y", "-q", *arguments],
        env=environment,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
    )
    print(result.stdout, flush=True)
    check(result.returncode == 0, f"apt-get {' '.join(arguments)} failed")


def new_user(name):
    run("useradd", "--create-home", "--shell", "/bin/sh", name)
    entry = pwd.getpwnam(name)
    runtime = f"/tmp/run-{name}"
    os.makedirs(runtime, mode=0o700)
    os.chown(runtime, entry.pw_uid, entry.pw_gid)
    return entry


def as_user(entry, command, display, **options):
    """Starts `command` as the user, in a login-like environment of theirs."""
    environment = {
        "PATH": PATH,
        "HOME": entry.pw_dir,
        "USER": entry.pw_name,
        "LOGNAME": entry.pw_name,
        "LANG": "C.UTF-8",
        "DISPLAY": display,
        "XDG_RUNTIME_DIR": f"/tmp/run-{entry.pw_name}",
    }
    environment.update(options.pop("environment", {}))
    return subprocess.Popen(
        ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--init-groups"]
        + command,
        env=environment,
        cwd=entry.pw_dir,
        **options,
    )


def user_list(entry):
    """Returns the user's follow.db, its (home, exp) rows and its bytes."""
    path = os.path.join(entry.pw_dir, ".local", "share", "morvane-tracker", "follow.db")
    check(os.path.isfile(path), f"no {path}")
    connection = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        rows = connection.execute("select home, exp from 关注").fetchall()
    finally:
        connection.close()
    with open(path, "rb") as f:
        return path, rows, f.read()


def opened_by(pid, path):
    folder = f"/proc/{pid}/fd"
    return any(os.path.realpath(os.path.join(folder, fd)) == path for fd in os.listdir(folder))


def package_status(package=PACKAGE):
    result = subprocess.run(
        ["dpkg-query", "-W", "-f=${Status}", package], capture_output=True, text=True
    )
    return result.stdout


def take_out_graphics():
    """Deletes every file the display packages put in library and plugin
    folders, as if they were never installed; dpkg still counts them, so
    only what the command loads can tell. Returns how many were deleted."""
    deleted = 0
    for package in GRAPHICS:
        listed = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True)
        for path in listed.stdout.splitlines():
            if "/lib" in path and (os.path.islink(path) or os.path.isfile(path)):
                os.remove(path)
                deleted += 1
    run("ldconfig")
    return deleted


def command_alone(entry, *arguments):
    """Runs the command as the user, with no display; returns (exit status,
    standard output, standard error)."""
    environment = {
        "PATH": PATH, "HOME": entry.pw_dir, "USER": entry.pw_name, "LANG": "C.UTF-8",
    }  # fmt: skip
    done = subprocess.run(
        ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--init-groups",
         COMMAND, *arguments],
        env=environment, cwd=entry.pw_dir, capture_output=True, text=True, timeout=120,
    )  # fmt: skip
    return done.returncode, done.stdout, done.stderr


def command_line_alone(cli_deb_path, fake):
    """The command line's package on a machine without Qt Gui or any
    display library: apt-get installs it alone, its dependencies hold none
    of them, and a new user queries, runs a batch into a workbook and keeps
    a watch list of their own; purging it keeps that list."""
    check(take_out_graphics() > 0, "no display library was found to take out")
    check(not package_status().startswith("install ok"), "the window's package is installed")
    # As on a server: what it recommends (bash-completion) is left out, and
    # this namespace has no network to fetch it anyway.
    apt_get("install", "--no-install-recommends", cli_deb_path)
    check(package_status(CLI_PACKAGE).startswith("install ok installed"), "not installed")
    closure = subprocess.run(
        ["apt-cache", "depends", "--recurse", "--important", CLI_PACKAGE],
        capture_output=True, text=True, check=True,
    ).stdout  # fmt: skip
    needed = {line.split(":", 1)[-1].strip() for line in closure.splitlines()}
    check(needed.isdisjoint(GRAPHICS), f"it needs {sorted(needed & set(GRAPHICS))}")

    zhao = new_user("zhao")
    expected = "morvane-track " + cli_deb_path.rsplit("_", 2)[1]
    status, printed, told = command_alone(zhao, "--version")
    check((status, printed.strip()) == (0, expected), f"--version: {status} {printed!r} {told!r}")

    number = "73100000002901"
    fake.set_steps(number, [("2026-12-12 18:40:12", "【杭州市】快件已签收")])
    status, printed, told = command_alone(zhao, "query", "--json", number)
    check(status == 0, f"query: {status} {told!r}")
    check(json.loads(printed)["state"] == "signed", f"query printed {printed!r}")

    with open(os.path.join(zhao.pw_dir, "orders.csv"), "w", encoding="utf-8") as f:
        f.write(f"快递单号\n{number}\n")
    status, printed, told = command_alone(zhao, "batch", "-o", "today.xlsx", "orders.csv")
    check(status == 0, f"batch: {status} {told!r}")
    with open(os.path.join(zhao.pw_dir, "today.xlsx"), "rb") as f:
        check(f.read(4) == b"PK\x03\x04", "batch wrote no workbook")

    status, printed, told = command_alone(zhao, "watch", "add", number)
    check((status, printed) == (0, "保存关注记录成功！\n"), f"watch add: {status} {told!r}")
    path, rows, _ = user_list(zhao)
    check(rows == [WATCHED_ROW[:1] + (number,)], f"zhao's list: {rows}")
    info = os.stat(path)
    check(info.st_uid == zhao.pw_uid and info.st_mode & 0o077 == 0, "zhao's list is not zhao's own")
    status, printed, told = command_alone(zhao, "watch", "list", "--json")
    check(status == 0 and json.loads(printed)[0]["number"] == number, f"watch list {printed!r}")

    for installed in (
        "/usr/share/man/man1/morvane-track.1.gz",
        "/usr/share/bash-completion/completions/morvane-track",
        "/usr/share/morvane-track/follow.db",
    ):
        check(os.path.isfile(installed), f"no {installed}")
    completion = subprocess.run(
        ["bash", "-c", ". /usr/share/bash-completion/completions/morvane-track && "
         "complete -p morvane-track"],
        capture_output=True, text=True,
    )  # fmt: skip
    check("_comp_morvane_track" in completion.stdout, f"completion: {completion.stderr!r}")

    listed = user_list(zhao)
    apt_get("purge", CLI_PACKAGE)
    check(not os.path.exists(COMMAND), f"purge left {COMMAND}")
    check(not os.path.exists("/usr/share/morvane-track"), "purge left the template")
    check(user_list(zhao) == listed, "purge changed zhao's list")
    print("package: the command line alone, without Qt Gui: installed, used by zhao, purged",
          flush=True)


def main():
    source_dir, build_dir, deb, cli_deb, outer_mnt, outer_net = sys.argv[1:7]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        ns_guard.require_private(outer_mnt, outer_net)
    except ns_guard.NotPrivate as reason:
        fail(f"refusing to mount anything: {reason}")
    staged = read_staged(source_dir, build_dir, [deb, cli_deb])
    lay_out_layer(staged)
    bring_up_loopback()
    os.chroot(ROOT)
    os.chdir("/")
    sys.path.insert(0, os.path.join(STAGE, "driver"))
    from fake_services import FakeServices  # noqa: E402

    deb_path = os.path.join(STAGE, os.path.basename(deb))
    apt_get("install", deb_path)
    check(package_status().startswith("install ok installed"), "the package is not installed")
    version = subprocess.run([PROGRAM, "--version"], capture_output=True, text=True, check=True)
    expected = "morvane-tracker " + deb.rsplit("_", 2)[1]
    check(version.stdout.strip() == expected, f"--version says {version.stdout!r}")
    print(f"package: installed; {version.stdout.strip()}", flush=True)
    # 统计 and its chart libraries are a plugin in the program's library
    # folder; the program itself links neither them nor Qt Network.
    plugins = glob.glob(PLUGIN_PATTERN)
    check(len(plugins) == 1, f"the 统计 plugin: {plugins}")
    linked = subprocess.run(["ldd", PROGRAM], capture_output=True, text=True, check=True).stdout
    for library in ("libQt6Charts", "libQt6Svg", "libQt6Network"):
        check(library not in linked, f"{PROGRAM} links {library}")

    # The layer is thrown away, so its CA bundle may simply be replaced.
    fake = FakeServices(os.path.join(STAGE, "e2e_fake_services"), CA_BUNDLE, "/tmp/services.log")
    os.chmod(CA_BUNDLE, 0o644)  # the CA comes private to root; the users read it
    display = start_x_server()
    li, wang = new_user("li"), new_user("wang")

    # The second user's copy runs meanwhile: the first user's start must
    # bring up a window of its own, not wang's.
    wang_program = as_user(
        wang, [PROGRAM], display, environment={"QT_QPA_PLATFORM": "offscreen"},
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
    )  # fmt: skip
    wang_file = os.path.join(wang.pw_dir, ".local", "share", "morvane-tracker", "follow.db")
    deadline = time.monotonic() + 20
    while not (os.path.exists(wang_file) and opened_by(wang_program.pid, wang_file)):
        check(wang_program.poll() is None, "wang's program ended at start")
        check(time.monotonic() < deadline, "wang's program did not open its follow.db")
        time.sleep(0.1)

    fake.set_steps(WATCHED, [("2026-12-12 18:40:12", "【杭州市】快件已签收")])
    driver = as_user(
        li,
        ["dbus-run-session", "--", "/usr/bin/python3", "-B",
         os.path.join(STAGE, "driver", "as_user.py"), WATCHED, WATCHED_ROW[0]],
        display,
    )  # fmt: skip
    if driver.wait(timeout=300) != 0:
        print("--- requests the fake services received:", flush=True)
        for request in fake.requests():
            print(f"  {request.host} {request.method} {request.target}", flush=True)
        fail("the first user's session failed")
    check(wang_program.poll() is None, "wang's program ended while li used hers")
    wang_program.terminate()
    wang_program.wait(timeout=10)

    lists_before = {user.pw_name: user_list(user) for user in (li, wang)}
    check(lists_before["li"][1] == [WATCHED_ROW], f"li's list: {lists_before['li'][1]}")
    check(lists_before["wang"][1] == [], f"wang's list: {lists_before['wang'][1]}")
    for user in (li, wang):
        info = os.stat(lists_before[user.pw_name][0])
        owner = info.st_uid
        check(owner == user.pw_uid, f"{user.pw_name}'s follow.db belongs to uid {owner}")
        check(info.st_mode & 0o077 == 0, f"{user.pw_name}'s follow.db is open to others")

    # Removed, then installed again and purged: neither touches a user's list.
    for steps in (["remove", PACKAGE], ["install", deb_path], ["purge", PACKAGE]):
        apt_get(*steps)
        for user in (li, wang):
            check(
                user_list(user) == lists_before[user.pw_name],
                f"apt-get {steps[0]} changed {user.pw_name}'s list",
            )
        check(os.path.exists(PROGRAM) == (steps[0] == "install"), f"after {steps[0]}: {PROGRAM}")
    check(
        package_status().split()[-1:] in ([], ["not-installed"]),
        "purge left the package known to dpkg",
    )
    check(not os.path.exists("/usr/share/morvane-tracker"), "purge left the template")
    check(not glob.glob(PLUGIN_PATTERN), "purge left the 统计 plugin")
    command_line_alone(os.path.join(STAGE, os.path.basename(cli_deb)), fake)
    fake.stop()
    print("package: installed, used by li and wang, removed and purged; lists kept", flush=True)


if __name__ == "__main__":
    main()
