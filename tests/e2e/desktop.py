"""The person at the screen: reads what the program shows through the
accessibility bus (role, text, tooltip, place, state of each control), moves
the mouse, clicks and types with xdotool, and takes screenshots."""

import os
import queue
import subprocess
import threading
import time

import pyatspi


class Failure(AssertionError):
    pass


class Skipped(Exception):
    """A scenario that cannot run on this machine; the reason is told."""


def wait_until(what, probe, timeout=10.0):
    """Returns the first true value of probe(), asked every 0.1 s; raises
    Failure naming `what` when none came within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # a control that went away while being read
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"waited {timeout:.0f} s for {what}")
        time.sleep(0.1)


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_equal(seen, expected, what):
    if seen != expected:
        raise Failure(f"{what}: expected {expected!r}, saw {seen!r}")


def state_names(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def is_showing(node):
    return "showing" in state_names(node)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def descendants(node, showing_only=True):
    """Yields the controls under node, depth first in the window's order;
    with showing_only, hidden controls and everything under them are left
    out."""
    for child in children(node):
        if child is None or (showing_only and not is_showing(child)):
            continue
        yield child
        yield from descendants(child, showing_only)


def find_all(node, role=None, name=None, description=None, showing_only=True):
    return [
        n
        for n in descendants(node, showing_only)
        if (role is None or n.getRoleName() == role)
        and (name is None or n.name == name)
        and (description is None or n.description == description)
    ]


def find(node, role=None, name=None, description=None):
    """Returns the first showing control that matches; raises Failure."""
    found = find_all(node, role, name, description)
    if not found:
        wanted = ", ".join(
            f"{k} {v!r}"
            for k, v in (("role", role), ("name", name), ("tooltip", description))
            if v is not None
        )
        raise Failure(f"the window shows no control with {wanted}")
    return found[0]


def text_of(node):
    """Returns the text of an edit box."""
    text = node.queryText()
    return text.getText(0, text.characterCount)


def application(pid):
    """Returns the accessible application of the process; None until it
    has registered."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def top_windows(app):
    """Returns the program's shown windows (main window, dialogs, message
    boxes), in the order the program made them."""
    return [w for w in children(app) if w is not None and is_showing(w)]


# The screen of the suite's X server (harness.py SCREEN).
SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 800


class DragSource:
    """The drag-source helper while it runs: the lines it prints are read
    as they come."""

    def __init__(self, helper, x, y, paths):
        self.process = subprocess.Popen(
            [helper, str(x), str(y), *paths], stdout=subprocess.PIPE, text=True
        )
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.strip())
        self.lines.put(None)

    def expect(self, wanted, timeout):
        """Waits for the helper to print `wanted`; raises Failure when it
        prints something else first, ends, or is silent for `timeout` s."""
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise Failure(f"the drag source did not say {wanted!r} within {timeout} s")
        if line != wanted:
            raise Failure(f"the drag source said {line!r} instead of {wanted!r}")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=10)


class Person:
    """Mouse, keyboard and eyes, on the X display of DISPLAY."""

    def __init__(self, shots_folder):
        self.shots_folder = shots_folder
        self.shots_taken = 0

    def _xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], check=True)

    def point_at(self, node):
        x, y, width, height = extents(node)
        check(width > 0 and height > 0, f"{node.getRoleName()} {node.name!r} has no area")
        return x + width // 2, y + height // 2

    def click(self, node):
        x, y = self.point_at(node)
        self._xdotool("mousemove", str(x), str(y), "click", "1")

    def right_click(self, node):
        x, y = self.point_at(node)
        self._xdotool("mousemove", str(x), str(y), "click", "3")

    def double_click(self, node):
        self.double_click_at(*self.point_at(node))

    def double_click_at(self, x, y):
        self._xdotool("mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1")

    def replace_text(self, node, text):
        """Clicks into an edit box, selects what it holds and types text over
        it."""
        x, y = self.point_at(node)
        self._xdotool(
            "mousemove", str(x), str(y), "click", "1",
            "key", "ctrl+a", "BackSpace",
            "type", "--delay", "15", text,
        )  # fmt: skip

    def type(self, text):
        self._xdotool("type", "--delay", "15", text)

    def key(self, *keys):
        self._xdotool("key", *keys)

    def focus_window(self, title):
        """Gives the keyboard to the window of that title, as a window
        manager does with a new window (the test display has none)."""
        self._xdotool("search", "--limit", "1", "--name", f"^{title}$", "windowfocus", "--sync")

    def move_away(self):
        """Parks the pointer in a corner, so no hover look lands in a
        screenshot."""
        self._xdotool("mousemove", "0", "0")
        time.sleep(0.2)

    def screenshot(self, name, *nodes):
        """Saves the screen part covering the nodes (with a margin for the
        drop shadow) as <NN>-<name>.png, numbered in the order taken;
        returns its path."""
        boxes = [extents(n) for n in nodes]
        left = max(0, min(b[0] for b in boxes) - 6)
        top = max(0, min(b[1] for b in boxes) - 6)
        right = max(b[0] + b[2] for b in boxes) + 6
        bottom = max(b[1] + b[3] for b in boxes) + 6
        self.shots_taken += 1
        path = os.path.join(self.shots_folder, f"{self.shots_taken:02d}-{name}.png")
        subprocess.run(
            [
                "import", "-window", "root",
                "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage", path,
            ],
            check=True,
        )
        return path

    def drag_files(self, helper, paths, x, y, landed, side=48):
        """Drags the files from a small window of their own (as from a file
        manager), made by the drag-source helper at the screen's lower right
        corner, and drops them at (x, y); then calls landed(), which waits
        for what the drop does. xdotool cannot offer a drag, so the helper
        offers it; the button goes up once the target has taken it, and the
        helper stays until landed() returns, as the target fetches the data
        from it after the drop."""
        left, top = SCREEN_WIDTH - side - 8, SCREEN_HEIGHT - side - 8
        source = DragSource(helper, left, top, paths)
        pressed = False
        try:
            source.expect("ready", 10)
            cx, cy = left + side // 2, top + side // 2
            self._xdotool("mousemove", str(cx), str(cy), "mousedown", "1")
            pressed = True
            # Two steps, so that the target hears of the drag once it has begun.
            self._xdotool("mousemove", str((cx + x) // 2), str((cy + y) // 2))
            self._xdotool("mousemove", str(x), str(y))
            source.expect("accepted", 10)
            self._xdotool("mouseup", "1")
            pressed = False
            source.expect("dropped", 10)
            landed()
        finally:
            if pressed:
                self._xdotool("mouseup", "1")
            source.stop()

    def screenshot_screen(self, name):
        path = os.path.join(self.shots_folder, name + ".png")
        subprocess.run(["import", "-window", "root", path], check=True)
        return path
