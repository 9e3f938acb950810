"""One new user's first use of the installed program, run as that user
under a session bus of their own (installed.py starts it): the program,
started as the menu entry says, shows its main window on the accessibility
bus, has made the user's follow.db from the template and keeps open, and
stores a queried number with the watch toggle; the watch page lists it.

usage: as_user.py <waybill> <company>
"""

import os
import shlex
import subprocess
import sys

import desktop
from desktop import check, check_equal, wait_until
from program import MAIN_TITLE
from windows import WATCH_PAGE, Windows

DESKTOP_ENTRY = "/usr/share/applications/morvane-tracker.desktop"


class InstalledProgram:
    """The installed program, started from the menu entry's Exec line in
    the user's home; what Windows needs of a program."""

    def __init__(self, log_path):
        with open(DESKTOP_ENTRY, encoding="utf-8") as entry:
            exec_line = next(line for line in entry if line.startswith("Exec="))
        command = shlex.split(exec_line.removeprefix("Exec=").strip())
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.log_path = log_path
        with open(log_path, "w", encoding="utf-8") as log:
            self.process = subprocess.Popen(command, env=environment, stdout=log, stderr=log)
        self.window = wait_until(
            "the main window on the accessibility bus", self._main_window, 30
        )

    def _main_window(self):
        app = self.running_app()
        if app is None:
            return None
        return next((w for w in desktop.top_windows(app) if w.name == MAIN_TITLE), None)

    def running_app(self):
        check(self.process.poll() is None, f"the program ended: {self.log()}")
        return desktop.application(self.process.pid)

    def find_window(self, title):
        """Returns the shown top-level window with that title; None when
        there is none."""
        return next((w for w in desktop.top_windows(self.running_app()) if w.name == title), None)

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def main():
    number, company = sys.argv[1:3]
    home = os.environ["HOME"]
    subprocess.Popen(
        ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stdout=sys.stderr
    )
    database = os.path.join(home, ".local", "share", "morvane-tracker", "follow.db")
    check(not os.path.exists(database), f"{database} was there before the first start")

    program = InstalledProgram(os.path.join(home, "program.log"))
    try:
        windows = Windows(program, desktop.Person(home))
        windows.check_no_message()
        check(os.path.isfile(database), f"the first start made no {database}")
        fds = f"/proc/{program.process.pid}/fd"
        check(
            any(os.path.realpath(os.path.join(fds, fd)) == database for fd in os.listdir(fds)),
            "the program does not keep the user's follow.db open",
        )

        windows.query(number, company)
        windows.click_watch_toggle()
        windows.answer_message("增加关注", "保存关注记录成功！")
        windows.open_page(WATCH_PAGE)
        rows = windows.list_rows()
        check_equal([row[2:4] for row in rows], [[company, number]], "the watch list")
        print(f"package: {os.environ['USER']}'s program lists {number} from {database}", flush=True)
        # 统计 comes from the plugin the package installs.
        statistics = windows.open_statistics(windows.list_cell(number))
        check_equal(windows.statistics_title(statistics), "特别关注 · 1 件", "统计's title")
        print("package: 统计 opens from the installed plugin", flush=True)
    except Exception:
        print(f"--- the program's output:\n{program.log()}", flush=True)
        raise
    finally:
        program.stop()


if __name__ == "__main__":
    main()
