"""Scenarios on other screens than the suite's X display: a Wayland
compositor (weston, headless), a 1366x768 screen, and a screen at twice
the density (QT_SCALE_FACTOR=2)."""

import glob
import os
import shutil
import subprocess
import time

import desktop
from desktop import Skipped, check, check_equal, find, wait_until
from windows import WATCH_PAGE

STEPS = [(f"2026-12-{12 - i // 3:02d} {20 - i:02d}:15:30", f"【杭州市】第{i + 1}站：快件已到达")
         for i in range(9)]  # fmt: skip
WAYLAND_PLUGIN = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"


def press(node):
    """Presses a button through its accessible action, as a screen reader
    does: the suite has no way to type or click into a Wayland compositor."""
    node.queryAction().doAction(0)


def start_weston(run):
    """Starts a headless weston; returns (process, socket name)."""
    if shutil.which("weston") is None:
        raise Skipped("weston is not installed")
    if not os.path.exists(WAYLAND_PLUGIN):
        raise Skipped("Qt's Wayland platform (qt6-wayland) is not installed")
    socket = "wayland-e2e"
    log = open(os.path.join(run.work, "logs", "weston.log"), "w", encoding="utf-8")
    weston = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", f"--socket={socket}", "--use-pixman",
         "--width=1280", "--height=800", "--idle-time=0", "--debug"],
        stdout=log, stderr=log,
    )  # fmt: skip
    runtime = os.environ["XDG_RUNTIME_DIR"]
    for _ in range(50):
        if os.path.exists(os.path.join(runtime, socket)):
            return weston, socket
        if weston.poll() is not None:
            break
        time.sleep(0.1)
    weston.kill()
    raise Skipped("weston --backend=headless did not start (see logs/weston.log)")


def wayland_shot(run, socket, name):
    """Saves the compositor's whole output as <NN>-<name>.png."""
    folder = os.path.join(run.work, "wayland-shots")
    os.makedirs(folder, exist_ok=True)
    for old in glob.glob(os.path.join(folder, "*.png")):
        os.unlink(old)
    environment = dict(os.environ, WAYLAND_DISPLAY=socket)
    subprocess.run(["weston-screenshooter"], cwd=folder, env=environment, check=True, timeout=20)
    taken = glob.glob(os.path.join(folder, "*.png"))
    check(len(taken) == 1, f"weston-screenshooter saved {taken}")
    run.person.shots_taken += 1
    path = os.path.join(run.person.shots_folder, f"{run.person.shots_taken:02d}-{name}.png")
    shutil.move(taken[0], path)
    return path


def window_roles(windows):
    return sorted((w.getRoleName(), w.name) for w in windows.visible_windows())


def wayland_windows(run):
    """Under weston the windows come without detached shadow frames: the
    program shows no window but its own, nothing lies over the page icons
    or the lists, and the import window opens over the main window."""
    weston, socket = start_weston(run)
    try:
        # The headless compositor has no seat, and Qt 6.4's Wayland text
        # input then fails on a null input device as soon as an edit box
        # draws its cursor: the plain compose input method stands in.
        wayland = {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": socket, "QT_IM_MODULE": "compose"}
        windows = run.start("wayland", environment=wayland)
        windows.program.wait_for_main_window()
        time.sleep(1)
        check_equal(window_roles(windows), [("frame", "Morvane快递")], "windows on Wayland")
        wayland_shot(run, socket, "wayland-main")
        press(find(windows.page(), "push button", "导 入"))
        dialog = wait_until("the import window", lambda: windows.program.find_window("导入运单"))
        time.sleep(1)
        check_equal(
            window_roles(windows), [("dialog", "导入运单"), ("frame", "Morvane快递")], "windows"
        )
        wayland_shot(run, socket, "wayland-import")
        edit = find(dialog, "text", "运单号")
        edit.queryEditableText().setTextContents("73100000003001\n73100000003002")
        press(find(dialog, "push button", "导 入"))
        wait_until("the import window to close", lambda: not windows.program.find_window("导入运单"))
        wait_until("the imported rows", lambda: len(windows.list_rows()) == 2, 10)
        windows.open_page_by_action(WATCH_PAGE)
        wayland_shot(run, socket, "wayland-watch-page")
        check_equal(window_roles(windows), [("frame", "Morvane快递")], "windows at the end")
    finally:
        run.stop_programs()
        weston.terminate()
        weston.wait(10)
