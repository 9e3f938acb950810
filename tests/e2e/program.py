"""One start of the program as a person starts it: from its own folder,
which holds the binary as built and, unless left out, the shipped follow.db.
A second start under the same name runs the same folder again."""

import os
import shutil
import sqlite3
import subprocess

import desktop

MAIN_TITLE = "Morvane快递"


class Program:
    def __init__(self, work, name, with_database=True, environment=None):
        self.folder = os.path.join(work, "apps", name)
        if not os.path.isdir(self.folder):
            os.makedirs(self.folder)
            # A link, not a copy: a sanitized build is tens of megabytes and
            # every scenario has a folder of its own.
            # 统计's plugin lies beside the program, as the build leaves it.
            for shipped in ("morvane-tracker", "morvane-tracker-statistics.so"):
                os.link(os.path.join(work, "shipped", shipped), os.path.join(self.folder, shipped))
            if with_database:
                shutil.copy2(os.path.join(work, "shipped", "follow.db"), self.folder)
        self.database = os.path.join(self.folder, "follow.db")
        start = 1
        while os.path.exists(os.path.join(work, "logs", f"{name}-{start}.log")):
            start += 1
        self.log_path = os.path.join(work, "logs", f"{name}-{start}.log")
        self.environment = environment or {}
        self.process = None
        self.app = None
        self.window = None

    def start(self):
        """Starts the program; returns once it shows a window (the main
        window, or a message box the start-up shows first)."""
        environment = dict(os.environ)
        environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        environment.update(self.environment)
        with open(self.log_path, "w", encoding="utf-8") as log:
            self.process = subprocess.Popen(
                ["./morvane-tracker"], cwd=self.folder, env=environment, stdout=log, stderr=log
            )
        self.app = desktop.wait_until(
            "the program on the accessibility bus", lambda: self.running_app(), 20
        )
        desktop.wait_until("a window", lambda: desktop.top_windows(self.running_app()), 20)

    def wait_for_main_window(self):
        self.window = desktop.wait_until(
            "the main window", lambda: self.find_window(MAIN_TITLE), 20
        )

    def running_app(self):
        desktop.check(self.process.poll() is None, f"the program ended: {self.log()}")
        return desktop.application(self.process.pid)

    def find_window(self, title):
        """Returns the shown top-level window with that title; None when
        there is none."""
        for window in desktop.top_windows(self.running_app()):
            if window.name == title:
                return window
        return None

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stop(self):
        """Ends the program by SIGTERM; in the leak-checked run through its
        关闭 as a person would, so that it ends its threads and checks for
        leaks, and by SIGTERM only when that is not possible or does not end
        it in 10 s."""
        if not self.process or self.process.poll() is not None:
            return
        if "ASAN_OPTIONS" in os.environ and self.press_close():
            try:
                self.process.wait(timeout=10)
                return
            except subprocess.TimeoutExpired:
                print(f"e2e: {self.log_path}: 关闭 did not end the program in 10 s")
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def press_close(self):
        """Presses the main window's 关闭; False when no main window shows
        one (a message box in front of it, or no window yet)."""
        try:
            window = self.find_window(MAIN_TITLE)
            if window is None:
                return False
            desktop.find(window, "push button", "关闭").queryAction().doAction(0)
            return True
        except Exception:
            return False

    def watch_rows(self):
        """Returns the rows of table 关注 as (time, home, exp, msg) tuples."""
        connection = sqlite3.connect(f"file:{self.database}?mode=ro", uri=True)
        try:
            return connection.execute("select time, home, exp, msg from 关注").fetchall()
        finally:
            connection.close()
