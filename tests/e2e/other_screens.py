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


def start_x_server(screen):
    """Starts an Xvfb of that screen size; returns (process, display)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
    )  # fmt: skip
    os.close(write_end)
    with os.fdopen(read_end) as display:
        number = display.readline().strip()
    check(number, f"Xvfb {screen} did not start")
    return server, ":" + number


def window_box(title):
    """Returns the window's (x, y, width, height) in screen pixels."""
    found = subprocess.run(
        ["xdotool", "search", "--limit", "1", "--name", f"^{title}$", "getwindowgeometry",
         "--shell"], capture_output=True, text=True, check=True,
    ).stdout  # fmt: skip
    values = dict(line.split("=", 1) for line in found.split())
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def check_on_screen(title, screen_size):
    x, y, width, height = window_box(title)
    screen_width, screen_height = screen_size
    check(
        x >= 0 and y >= 0 and x + width <= screen_width and y + height <= screen_height,
        f"{title} at {(x, y, width, height)} runs off the {screen_width}x{screen_height} screen",
    )
    return x, y, width, height


def small_and_dense_screens(run):
    """On a 1366x768 screen and on a 2560x1600 screen at scale 2 the main
    window lies wholly on the screen and the detail window fits it, its
    steps scrolling; both are driven by keys, as a person may need to."""
    from every_user import focused, key_page, tab_to  # the keyboard helpers

    outer = os.environ["DISPLAY"]
    for name, screen, size, scale in (
        ("1366x768", "1366x768x24", (1366, 768), None),
        ("scale-2", "2560x1600x24", (2560, 1600), "2"),
    ):
        server, display = start_x_server(screen)
        os.environ["DISPLAY"] = display
        try:
            environment = {"QT_SCALE_FACTOR": scale} if scale else {}
            windows = run.start(f"screen-{name}", environment=environment)
            run.main_shown(windows)
            main_box = check_on_screen("Morvane快递", size)
            if scale:
                check_equal(main_box[2:], (2000, 1250), "main window at scale 2, in pixels")
            person = windows.person
            person.focus_window("Morvane快递")
            number = f"7310000000400{len(name)}"
            run.fake.set_steps(number, STEPS)
            key_page(windows, 2, "运单详情")
            tab_to(windows, windows.main, "text", "运单号")
            person.type(number)
            person.key("Return")
            wait_until("the query's caption", lambda: number in windows.summary(), 15)
            tab_to(windows, windows.main, "push button", "特别关注")
            person.key("space")
            wait_until("the box 增加关注", windows.message_box, 10)
            person.key("Return")
            wait_until("the box to close", lambda: windows.message_box() is None, 5)
            person.focus_window("Morvane快递")
            key_page(windows, 3, WATCH_PAGE)
            tab_to(windows, windows.main, "tree", "特别关注列表")
            person.key("Down")
            person.key("Return")
            try:
                detail = wait_until(
                    "the detail", lambda: windows.program.find_window("运单详情"), 10
                )
            except Exception:
                person.screenshot_screen(f"failed-{name}")
                print("rows", windows.list_rows(), focused(windows.main), flush=True)
                raise
            time.sleep(0.5)
            _, _, _, height = check_on_screen("运单详情", size)
            if not scale:
                check(height < 772, f"the detail window is {height} px tall on a 768 px screen")
            bar = find(detail, "scroll bar", "运单历史")
            check("enabled" in desktop.state_names(bar), "the detail's steps do not scroll")
            person.move_away()
            person.screenshot_screen(f"{name}-main-and-detail")
            person.key("Escape")
            wait_until("Esc to close the detail", lambda: not windows.program.find_window("运单详情"))
            person.focus_window("Morvane快递")
            key_page(windows, 2, "运单详情")
            person.move_away()
            person.screenshot_screen(f"{name}-main")
            check(focused(windows.main) is not None, "nothing has the focus")
        finally:
            run.stop_programs()
            os.environ["DISPLAY"] = outer
            server.terminate()
            server.wait(10)
