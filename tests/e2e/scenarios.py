"""The end-to-end scenarios. Each starts the program afresh from its own
folder, uses it as a person would, and checks what the windows show, what
follow.db holds and what the fake services received.

usage (from harness.py, under dbus-run-session): scenarios.py <work-folder>
Prints one line per scenario and "e2e: N passed, N failed"; exits 1 when
any failed.
"""

import datetime
import json
import os
import re
import subprocess
import sys
import time
import traceback

import desktop
import ns_guard
from desktop import Failure, check, check_equal
from fake_services import FakeServices
from program import Program
from windows import CHANNEL_PAGE, SINGLE_PAGE, WATCH_PAGE, Windows

CA_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"
SITE, API, SEARCH, EXPRESS = (
    "www.kuaidi100.com",
    "api.morvane.cn",
    "www.baidu.com",
    "express.baidu.com",
)
# The company each channel names for the fake services' code and name.
CHANNEL_COMPANY = {1: "中通", 2: "中通快递", 3: "中通快递"}
STATUS_AT_START = [
    "状态", "待工作", "导入数量", "", "现位置", "", "已签收", "",
    "派送中", "", "运输中", "", "异常件", "", "待揽收", "",
]  # fmt: skip
# The time a query that hangs is given before it counts as failed: the
# channel-1 query's 15 s time-out.
QUERY_TIME_OUT = 15

SIGNED = [
    ("2026-12-12 18:40:12", "【杭州市】快件已由本人签收，感谢使用中通快递"),
    ("2026-12-12 08:15:30", "【杭州市】快件正在派送中，派送员：王师傅"),
    ("2026-12-11 22:03:47", "【杭州转运中心】快件已到达，正发往下一站"),
    ("2026-12-10 16:21:05", "【广州市】快件已揽收，正发往杭州转运中心"),
]
IN_TRANSIT = [
    ("2026-11-02 06:10:44", "【武汉转运中心】快件已发出，下一站【北京转运中心】"),
    ("2026-11-01 21:48:03", "【武汉市】快件已揽收"),
]
OUT_FOR_DELIVERY = [
    ("2026-10-20 09:02:51", "【成都市】派件员：李师傅 正在为您派件"),
    ("2026-10-19 23:30:00", "【成都转运中心】快件已到达"),
    ("2026-10-18 12:00:00", "【上海市】快件已揽收"),
]


def history_text(steps):
    """Returns the stored form of a history, as the program writes it."""
    if not steps:
        return "{}"
    rows = [{"time": t, "context": c} for t, c in steps]
    return json.dumps({"r": rows}, ensure_ascii=False, separators=(",", ":")).replace("/", "\\/")


class Run:
    """What the scenarios share: the work folder, the fake services, the
    person, and the programs started by the scenario that runs."""

    def __init__(self, work):
        self.work = work
        self.person = desktop.Person(os.path.join(work, "shots"))
        self.fake = None
        self.programs = []

    def start(self, name, with_database=True):
        """Starts the program from a new folder; returns its Windows."""
        program = Program(self.work, name, with_database)
        self.programs.append(program)
        program.start()
        return Windows(program, self.person)

    def main_shown(self, windows):
        """Waits until the main window is up; a person sees it then."""
        windows.program.wait_for_main_window()
        self.person.move_away()

    def shot(self, name, windows):
        self.person.move_away()
        self.person.screenshot(name, *windows.visible_windows())

    def stop_programs(self):
        for program in self.programs:
            program.stop()
        self.programs = []

    def mount_ca(self, trusted):
        """Makes the fake services' CA the trusted bundle, or takes it away so
        that the machine's bundle, which never signed it, is in force."""
        ns_guard.require_private(os.environ["E2E_OUTER_MNT"], os.environ["E2E_OUTER_NET"])
        mounted = subprocess.run(["mountpoint", "-q", CA_BUNDLE]).returncode == 0
        if trusted and not mounted:
            subprocess.run(["mount", "--bind", self.ca_file, CA_BUNDLE], check=True)
        if not trusted and mounted:
            subprocess.run(["umount", CA_BUNDLE], check=True)

    @property
    def ca_file(self):
        return os.path.join(self.work, "ca.pem")


def check_requests(requests, expected, what):
    """Checks the (host, path, number) of each request against a list."""
    seen = [(r.host, r.path, r.number) for r in requests]
    check_equal(seen, expected, what)


def channel_requests(channel, number):
    """Returns the (host, path, number) requests one query makes."""
    return {
        1: [(SITE, "/autonumber/autoComNum", number), (SITE, "/query", number)],
        2: [(API, "/API/kd.php", number)],
        3: [(SEARCH, "/s", number), (EXPRESS, "/express/api/express", number)],
    }[channel]


# Scenarios ---------------------------------------------------------------


def start_up(run):
    """The start page is fetched once at start; its csrftoken goes with the
    next channel-1 query."""
    token = "e2e-token-5f1c0a9b"
    run.fake.set_token(token)
    mark = run.fake.mark()
    windows = run.start("start-up")
    run.main_shown(windows)
    run.fake.wait_for_request(
        "the start page fetch", mark, lambda r: r.host == SITE and r.path == "/"
    )
    check(windows.page_shown("批量查询"), "the program does not open on the batch page")
    check_equal(windows.status_panes(), STATUS_AT_START, "status bar at start")
    run.shot("01-start-up", windows)

    number = "73100000000101"
    run.fake.set_steps(number, SIGNED)
    query_mark = run.fake.mark()
    check_equal(windows.query(number, CHANNEL_COMPANY[1]), SIGNED, "timeline")
    run.fake.settle()
    query = [r for r in run.fake.requests_since(query_mark) if r.path == "/query"]
    check(len(query) == 1, f"expected one channel-1 query, the site got {len(query)}")
    check_equal(query[0].cookie_value("csrftoken"), token, "csrftoken of the channel-1 query")
    start_pages = [r for r in run.fake.requests_since(mark) if r.path == "/"]
    check_equal(len(start_pages), 1, "start page fetches")


def missing_database(run):
    """Without follow.db the program says so, goes on, and creates no file;
    the watch toggle then works silently."""
    windows = run.start("missing-database", with_database=False)
    windows.answer_message(
        "特别关注",
        "目录下缺少数据库文件，您将无法进行保存关注记录！",
        timeout=20,
        shot="02-missing-database",
    )
    run.main_shown(windows)
    number = "73100000000201"
    run.fake.set_steps(number, SIGNED)
    windows.query(number, CHANNEL_COMPANY[1])
    windows.click_watch_toggle()
    windows.check_no_message()
    check_equal(windows.watch_caption(), "已关注", "watch toggle caption")
    check_equal(
        sorted(os.listdir(windows.program.folder)), ["morvane-tracker"], "files beside the program"
    )


def single_query_each_channel(run):
    """One query on each channel: the caption, the timeline, and the
    requests the channel makes."""
    windows = run.start("channels")
    run.main_shown(windows)
    histories = {1: SIGNED, 2: IN_TRANSIT, 3: OUT_FOR_DELIVERY}
    for channel in (1, 2, 3):
        number = f"7310000000030{channel}"
        run.fake.set_steps(number, histories[channel])
        if channel != 1:
            windows.choose_channel(channel)
            if channel == 2:
                run.shot("04-channel-page", windows)
        mark = run.fake.mark()
        timeline = windows.query(number, CHANNEL_COMPANY[channel])
        check_equal(timeline, histories[channel], f"channel {channel} timeline")
        run.fake.settle()
        check_requests(
            run.fake.requests_since(mark),
            channel_requests(channel, number),
            f"requests of the channel-{channel} query",
        )
        run.shot(f"03-channel-{channel}", windows)


def query_faults(run):
    """A service answering 500, garbage or nothing usable, or dropping the
    connection: the query fails with the 查询失败 box and the window keeps
    the last good answer."""
    windows = run.start("query-faults")
    run.main_shown(windows)
    good = "73100000000400"
    run.fake.set_steps(good, SIGNED)
    windows.query(good, CHANNEL_COMPANY[1])
    caption = windows.summary()
    for channel, fault, route in (
        (1, "error", "query"),
        (1, "drop", "query"),
        (2, "garbage", "api"),
        (3, "empty", "express"),
    ):
        number = f"731000000004{channel}{len(fault)}"
        run.fake.set_fault(number, fault, route)
        windows.choose_channel(channel)
        windows.start_query(number)
        windows.answer_message("查询失败", shot=f"05-fault-{fault}" if channel == 1 else None)
        check_equal(windows.summary(), caption, f"caption after a {fault} answer")
        check_equal(windows.main_timeline(), SIGNED, f"timeline after a {fault} answer")


def hanging_service(run):
    """A query the service never answers: the window keeps answering the
    person meanwhile, and the query fails after its time-out."""
    windows = run.start("hang")
    run.main_shown(windows)
    number = "73100000000501"
    run.fake.set_fault(number, "hang", "query")
    mark = run.fake.mark()
    windows.start_query(number)
    run.fake.wait_for_request("the hanging query", mark, lambda r: r.path == "/query")
    started = time.monotonic()
    for page in (WATCH_PAGE, CHANNEL_PAGE, SINGLE_PAGE):
        windows.open_page(page)
    check(
        time.monotonic() - started < 5,
        "the window took more than 5 s to switch three pages during the query",
    )
    run.shot("06-hanging-query", windows)
    windows.answer_message("查询失败", timeout=QUERY_TIME_OUT + 15)
    waited = time.monotonic() - started
    check(
        QUERY_TIME_OUT - 1 <= waited,
        f"the hanging query failed after {waited:.1f} s, before its {QUERY_TIME_OUT} s time-out",
    )


def watch_toggle(run):
    """The watch toggle stores the queried number with its company and
    history, the watch page lists it, and a second click removes it."""
    windows = run.start("watch")
    run.main_shown(windows)
    number = "73100000000601"
    run.fake.set_steps(number, SIGNED)
    windows.query(number, CHANNEL_COMPANY[1])
    check_equal(windows.watch_caption(), "特别关注", "watch toggle before")
    before = datetime.datetime.now().replace(microsecond=0)
    windows.click_watch_toggle()
    windows.answer_message("增加关注", "保存关注记录成功！", shot="07-watch-added")
    check_equal(windows.watch_caption(), "已关注", "watch toggle after adding")

    rows = windows.program.watch_rows()
    check_equal(len(rows), 1, "rows in 关注")
    added, home, exp, msg = rows[0]
    check_equal((home, exp, msg), (CHANNEL_COMPANY[1], number, history_text(SIGNED)), "stored row")
    check(
        re.fullmatch(r"\d{4}-\d\d-\d\d  \d\d:\d\d:\d\d", added),
        f"stored time {added!r} is not 'yyyy-MM-dd  HH:mm:ss'",
    )
    stamp = datetime.datetime.strptime(added, "%Y-%m-%d  %H:%M:%S")
    check(before <= stamp <= datetime.datetime.now(), f"stored time {added!r} is not now")

    windows.open_page(WATCH_PAGE)
    latest = f"{SIGNED[0][0]} {SIGNED[0][1]}"
    check_equal(windows.list_rows(), [["1", added, home, number, latest]], "watch list")
    run.shot("08-watch-list", windows)

    windows.open_page(SINGLE_PAGE)
    windows.click_watch_toggle()
    windows.answer_message("删除关注", "删除关注记录成功！")
    check_equal(windows.watch_caption(), "特别关注", "watch toggle after removing")
    check_equal(windows.program.watch_rows(), [], "rows in 关注 after removing")
    windows.open_page(WATCH_PAGE)
    check_equal(windows.list_rows(), [], "watch list after removing")


def untrusted_certificate(run):
    """HTTPS services whose certificate no trusted authority signed: the
    start page and the query fail, the services see no request, and nothing
    is stored."""
    run.mount_ca(trusted=False)
    try:
        mark = run.fake.mark()
        windows = run.start("untrusted")
        run.main_shown(windows)
        number = "73100000000701"
        windows.start_query(number)
        windows.answer_message("查询失败", shot="09-untrusted-certificate")
        check_equal(windows.summary(), "运单单号、所属公司、当前状态、客服电话", "caption")
        check_equal(windows.main_timeline(), [], "timeline")
        check_equal(windows.program.watch_rows(), [], "rows in 关注")
        run.fake.settle()
        check_equal(run.fake.requests_since(mark), [], "requests the services received")
    finally:
        run.mount_ca(trusted=True)


SCENARIOS = [
    start_up,
    missing_database,
    single_query_each_channel,
    watch_toggle,
    query_faults,
    hanging_service,
    untrusted_certificate,
]


def main():
    work = sys.argv[1]
    os.makedirs(os.path.join(work, "logs"))
    os.makedirs(os.path.join(work, "apps"))
    subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    run = Run(work)
    run.fake = FakeServices(
        os.path.join(work, "bin", "e2e_fake_services"),
        run.ca_file,
        os.path.join(work, "logs", "fake-services.log"),
    )
    run.fake.set_hang(600)
    run.mount_ca(trusted=True)

    chosen = os.environ.get("E2E_ONLY", "").split()
    scenarios = [s for s in SCENARIOS if not chosen or s.__name__ in chosen]
    failed = []
    for scenario in scenarios:
        name = scenario.__name__.replace("_", " ")
        started = time.monotonic()
        try:
            scenario(run)
            print(f"e2e: {name}: passed ({time.monotonic() - started:.1f} s)", flush=True)
        except Exception as error:  # every failure is reported, then the next scenario runs
            failed.append(name)
            print(f"e2e: {name}: FAILED: {error}", flush=True)
            if not isinstance(error, Failure):
                traceback.print_exc()
            run.person.screenshot_screen(f"failed-{scenario.__name__}")
            for program in run.programs:
                print(f"--- {program.log_path}\n{program.log()}", flush=True)
        finally:
            run.stop_programs()
    run.fake.stop()
    print(f"e2e: {len(scenarios) - len(failed)} passed, {len(failed)} failed", flush=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
