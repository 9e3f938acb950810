"""Inside the fresh namespaces that scripts/e2e made: checks that they are
private, then lays out the run's world and starts the driver in it.

  /tmp        a tmpfs of this namespace: the X server's socket and lock, the
              session bus, HOME and XDG_RUNTIME_DIR, the staged program, the
              screenshots; it goes with the namespace, whatever ends the run
  /etc/hosts  the services' real host names lead to 127.0.0.1

The CA bundle is mounted by the driver once the fake services made their CA.
This process is the first of a new PID namespace too: when it ends, however
it ends, the kernel ends every process the run started.

usage: harness.py <source-dir> <build-dir> <outer-mnt-ns> <outer-net-ns>
Screenshots of the run land in <build-dir>/tests/e2e/last-run/, and with
E2E_SCREENSHOTS=1 in <source-dir>/docs/screenshots/e2e/ as well.

With E2E_SANITIZER=address (CTest sets it in an AddressSanitizer build)
every program of the run writes its address, leak and undefined-behaviour
reports to /tmp/e2e/sanitizer/; leaks that are not the program's own are
left out by tests/lsan.supp. A report fails the run, and the reports are
kept in last-run/ beside the screenshots.
"""

import fcntl
import os
import signal
import socket
import struct
import subprocess
import sys
import time

import ns_guard

WORK = "/tmp/e2e"
SERVICE_HOSTS = "www.kuaidi100.com api.morvane.cn www.baidu.com express.baidu.com"
SCREEN = "1280x800x24"


def fail(message):
    print(f"e2e: {message}", file=sys.stderr)
    sys.exit(1)


def run(*command):
    subprocess.run(command, check=True)


def read_staged(source_dir, build_dir):
    """Returns the files the run needs from the build and the sources, read
    before /tmp is covered (either may lie under /tmp)."""
    files = {
        "shipped/morvane-tracker": "src/app/morvane-tracker",
        "shipped/morvane-track": "src/app/morvane-track",
        "shipped/morvane-tracker-statistics.so": "src/app/morvane-tracker-statistics.so",
        "shipped/follow.db": "src/app/follow.db",
        "bin/e2e_fake_services": "tests/e2e/e2e_fake_services",
        "bin/e2e_fake_notifications": "tests/e2e/e2e_fake_notifications",
        "bin/e2e_drag_source": "tests/e2e/e2e_drag_source",
    }
    sources = {
        "session-bus.conf": "tests/support/notifications/test_session_bus.conf",
        "lsan.supp": "tests/lsan.supp",
    }
    staged = {}
    for target, source in [*files.items(), *sources.items()]:
        path = os.path.join(build_dir if target in files else source_dir, source)
        if not os.path.isfile(path):
            fail(f"no {path}; build the targets morvane-tracker, morvane-track and the e2e_* helpers first")
        with open(path, "rb") as f:
            staged[target] = (f.read(), os.stat(path).st_mode & 0o777)
    # The driver's modules too: the sources may lie under /tmp as well.
    here = os.path.dirname(os.path.abspath(__file__))
    for name in os.listdir(here):
        if name.endswith(".py"):
            with open(os.path.join(here, name), "rb") as f:
                staged[os.path.join("driver", name)] = (f.read(), 0o644)
    return staged


def open_folder(path):
    """Returns a descriptor of the folder (made when missing), usable after
    /tmp is covered."""
    os.makedirs(path, exist_ok=True)
    return os.open(path, os.O_RDONLY | os.O_DIRECTORY)


def lay_out_work(staged):
    run("mount", "-t", "tmpfs", "-o", "mode=0755,size=512m", "e2e", "/tmp")
    os.chmod("/tmp", 0o1777)
    for folder in ("shipped", "bin", "driver", "home", "run", "shots", "sanitizer"):
        os.makedirs(os.path.join(WORK, folder))
    os.chmod(os.path.join(WORK, "run"), 0o700)
    os.chmod(os.path.join(WORK, "sanitizer"), 0o1777)
    for target, (data, mode) in staged.items():
        path = os.path.join(WORK, target)
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, mode)
    hosts = os.path.join(WORK, "hosts")
    with open(hosts, "w", encoding="ascii") as f:
        f.write(f"127.0.0.1 localhost {SERVICE_HOSTS}\n")
    run("mount", "--bind", hosts, "/etc/hosts")
    bring_up_loopback()


def bring_up_loopback():
    """Sets the namespace's own loopback interface up (as `ip link set lo
    up`, without needing iproute2)."""
    get_flags, set_flags, up = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH14x", b"lo", 0)
        flags = struct.unpack("16sH", fcntl.ioctl(s, get_flags, request)[:18])[1]
        fcntl.ioctl(s, set_flags, struct.pack("16sH14x", b"lo", flags | up))


def start_x_server():
    """Returns the display name of a new Xvfb; its socket and lock live in
    the namespace's own /tmp."""
    read_end, write_end = os.pipe()
    subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN]
        + ["-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    with os.fdopen(read_end) as display:
        number = display.readline().strip()
    if not number:
        fail("Xvfb did not start")
    return ":" + number


def copy_shots(folder_fd):
    for name in sorted(os.listdir(os.path.join(WORK, "shots"))):
        with open(os.path.join(WORK, "shots", name), "rb") as f:
            data = f.read()
        fd = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644, dir_fd=folder_fd)
        with os.fdopen(fd, "wb") as out:
            out.write(data)


def clear_pngs(folder_fd):
    for name in os.listdir(folder_fd):
        if name.endswith(".png") or name.startswith("sanitizer."):
            os.unlink(name, dir_fd=folder_fd)


def sanitizer_environment():
    """Returns the options that send every program's sanitizer reports to
    files of their own, when the programs are built with AddressSanitizer."""
    if os.environ.get("E2E_SANITIZER") != "address":
        return {}
    reports = os.path.join(WORK, "sanitizer", "sanitizer")
    return {
        "ASAN_OPTIONS": f"log_path={reports}:detect_leaks=1",
        "LSAN_OPTIONS": f"suppressions={os.path.join(WORK, 'lsan.supp')}:print_suppressions=0",
        "UBSAN_OPTIONS": f"log_path={reports}:print_stacktrace=1",
    }


def keep_sanitizer_reports(folder_fd):
    """Copies the run's sanitizer reports to the folder; returns their
    text."""
    texts = []
    folder = os.path.join(WORK, "sanitizer")
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        fd = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644, dir_fd=folder_fd)
        with os.fdopen(fd, "wb") as out:
            out.write(data)
        texts.append(f"--- {name}\n{data.decode('utf-8', 'replace')}")
    return texts


def main():
    source_dir, build_dir, outer_mnt, outer_net = sys.argv[1:5]
    # As the first process of its PID namespace this one gets no default
    # signal handling: end through Python's cleanup on TERM as on INT.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        ns_guard.require_private(outer_mnt, outer_net)
    except ns_guard.NotPrivate as reason:
        fail(f"refusing to mount anything: {reason}")

    staged = read_staged(source_dir, build_dir)
    last_run = open_folder(os.path.join(build_dir, "tests", "e2e", "last-run"))
    screenshots = None
    if os.environ.get("E2E_SCREENSHOTS") == "1":
        screenshots = open_folder(os.path.join(source_dir, "docs", "screenshots", "e2e"))
    lay_out_work(staged)
    display = start_x_server()

    environment = {
        "PATH": "/usr/sbin:/usr/bin:/sbin:/bin",
        "HOME": os.path.join(WORK, "home"),
        "XDG_RUNTIME_DIR": os.path.join(WORK, "run"),
        "DISPLAY": display,
        "LANG": "C.UTF-8",
        "E2E_ONLY": os.environ.get("E2E_ONLY", ""),
        "E2E_OUTER_MNT": outer_mnt,
        "E2E_OUTER_NET": outer_net,
        **sanitizer_environment(),
    }
    started = time.monotonic()
    driver = os.path.join(WORK, "driver", "scenarios.py")
    # The session bus activates nothing: no notification server or other
    # service installed on the machine answers on it. It and the
    # accessibility bus talk on standard error; what they said is shown only
    # when the run fails.
    buses_log = os.path.join(WORK, "buses.log")
    with open(buses_log, "w", encoding="utf-8") as log:
        result = subprocess.run(
            [
                "dbus-run-session",
                "--config-file=" + os.path.join(WORK, "session-bus.conf"),
                "--",
                "/usr/bin/python3", "-B", driver, WORK,
            ],  # fmt: skip
            env=environment,
            stderr=log,
        )
    print(f"e2e: {time.monotonic() - started:.1f} s")
    if result.returncode != 0:
        with open(buses_log, encoding="utf-8", errors="replace") as log:
            print(f"--- standard error of the run:\n{log.read()}")

    clear_pngs(last_run)
    copy_shots(last_run)
    reports = keep_sanitizer_reports(last_run)
    if reports:
        print("e2e: sanitizer reports (kept in tests/e2e/last-run/):\n" + "\n".join(reports))
        if result.returncode == 0:
            result.returncode = 1
    if screenshots is not None and result.returncode == 0:
        clear_pngs(screenshots)
        copy_shots(screenshots)
        print("e2e: screenshots refreshed in docs/screenshots/e2e/")
    sys.exit(result.returncode)


if __name__ == "__main__":
    main()
