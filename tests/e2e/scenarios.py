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
import sqlite3
import subprocess
import sys
import threading
import time
import traceback
import xml.etree.ElementTree

import command_line
import desktop
import ns_guard
from desktop import Failure, Skipped, check, check_equal, find, find_all, wait_until
from fake_services import FakeServices
from every_user import droid_only, keyboard_only, names_and_roles
from other_screens import small_and_dense_screens, wayland_windows
from program import Program
from windows import BATCH_PAGE, CHANNEL_PAGE, SINGLE_PAGE, WATCH_PAGE, Windows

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
    ("2026-12-12 18:40:12", "【杭州市】快件已签收，签收人：本人，感谢使用中通快递"),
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
REFUSED = [
    ("2026-09-05 15:20:00", "【深圳市】收件人拒收，快件退回中"),
    ("2026-09-03 08:00:00", "【深圳市】快件已揽收"),
]
ONE_STEP = [("2026-12-01 10:00:00", "【北京市】已签收，签收人：前台")]
# Each history's duration as the batch list shows it, worked out by hand:
# days and hours when there are hours, nothing for a single step or none.
DURATION = {
    tuple(SIGNED): "2天2时",
    tuple(IN_TRANSIT): "8时",
    tuple(OUT_FOR_DELIVERY): "1天21时",
    tuple(REFUSED): "2天7时",
    tuple(ONE_STEP): "",
    (): "",
}


def hours_ago(hours):
    """Returns the local time `hours` ago as the services write a step's."""
    return (datetime.datetime.now() - datetime.timedelta(hours=hours)).strftime("%Y-%m-%d %H:%M:%S")


def latest_step(steps):
    """Returns the latest step as the lists show it."""
    return f"{steps[0][0]} {steps[0][1]}" if steps else " "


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

    def start(self, name, with_database=True, environment=None):
        """Starts the program from a new folder (with more environment
        variables when given); returns its Windows."""
        program = Program(self.work, name, with_database, environment)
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
    next channel-1 query. A normal start prints nothing."""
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
    check_equal(windows.program.log(), "", "what the start printed")
    run.shot("start-up", windows)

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
        shot="missing-database",
    )
    run.main_shown(windows)
    number = "73100000000201"
    run.fake.set_steps(number, SIGNED)
    windows.query(number, CHANNEL_COMPANY[1])
    windows.click_watch_toggle()
    windows.check_no_message()
    check_equal(windows.watch_caption(), "已关注", "watch toggle caption")
    check_equal(
        sorted(os.listdir(windows.program.folder)),
        ["morvane-tracker", "morvane-tracker-statistics.so"],
        "files beside the program",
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
                run.shot("channel-page", windows)
        mark = run.fake.mark()
        timeline = windows.query(number, CHANNEL_COMPANY[channel])
        check_equal(timeline, histories[channel], f"channel {channel} timeline")
        run.fake.settle()
        check_requests(
            run.fake.requests_since(mark),
            channel_requests(channel, number),
            f"requests of the channel-{channel} query",
        )
        run.shot(f"channel-{channel}", windows)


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
        windows.answer_message("查询失败", shot="fault-error" if fault == "error" else None)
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
        time.monotonic() - started < QUERY_TIME_OUT - 2 and windows.message_box() is None,
        "the window did not switch its pages while the query was hanging",
    )
    run.shot("hanging-query", windows)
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
    windows.answer_message("增加关注", "保存关注记录成功！", shot="watch-added")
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
    check_equal(
        windows.list_rows(),
        # signed: no 停滞, no 预计送达
        [["1", added, home, number, latest_step(SIGNED), "", "", "", ""]],
        "watch list",
    )
    run.shot("watch-list", windows)

    windows.open_page(SINGLE_PAGE)
    windows.click_watch_toggle()
    windows.answer_message("删除关注", "删除关注记录成功！")
    check_equal(windows.watch_caption(), "特别关注", "watch toggle after removing")
    check_equal(windows.program.watch_rows(), [], "rows in 关注 after removing")
    windows.open_page(WATCH_PAGE)
    check_equal(windows.list_rows(), [], "watch list after removing")


def batch_run(run):
    """Ten numbers typed one per line into the import window; a batch run
    with every kind of outcome, one row hanging meanwhile while the window
    keeps answering; the counters; a second run that queries only the rows
    that failed; the detail window of a batch row and 倒 序."""
    windows = run.start("batch")
    run.main_shown(windows)
    numbers = [f"7310000001{i:04d}" for i in range(1, 11)]
    outcome = {  # number: history, or the fault of its query
        numbers[0]: SIGNED,
        numbers[1]: OUT_FOR_DELIVERY,
        numbers[2]: IN_TRANSIT,
        numbers[3]: REFUSED,
        numbers[4]: "error",
        numbers[5]: "garbage",
        numbers[6]: "drop",
        numbers[7]: "hang",
        numbers[8]: ONE_STEP,
        numbers[9]: [],
    }
    for number, answer in outcome.items():
        if isinstance(answer, str):
            run.fake.set_fault(number, answer, "query")
        else:
            run.fake.set_steps(number, answer)

    windows.import_numbers(numbers, shot="import-window")
    check_equal(
        windows.list_rows(),
        [[str(i + 1), n, "", "", "", "", ""] for i, n in enumerate(numbers)],
        "batch list after the import",
    )
    panes = windows.status_panes()
    check_equal((panes[1], panes[3]), ("导入成功", "10"), "status after the import")
    run.shot("imported", windows)

    mark = run.fake.mark()
    windows.person.click(find(windows.page(), "push button", "查 询"))
    run.fake.wait_for_request(
        "the hanging row's query", mark, lambda r: r.path == "/query" and r.number == numbers[7]
    )
    hung = time.monotonic()
    for page in (SINGLE_PAGE, WATCH_PAGE, BATCH_PAGE):
        windows.open_page(page)
    check(
        time.monotonic() - hung < QUERY_TIME_OUT - 2,
        "the window did not switch its pages while a row was hanging",
    )
    panes = windows.status_panes()
    check_equal((panes[1], panes[5]), ("开始工作", "8"), "status while row 8 hangs")
    run.shot("batch-running", windows)
    wait_until("the batch run to end", lambda: windows.run_finished("查 询"), QUERY_TIME_OUT + 30)
    check(
        time.monotonic() - hung >= QUERY_TIME_OUT - 1,
        f"the hanging row failed before its {QUERY_TIME_OUT} s time-out",
    )

    def row_of(number, answer):
        if isinstance(answer, str):
            return [number, "", "无物流信息", ""]
        return [number, CHANNEL_COMPANY[1], latest_step(answer), DURATION[tuple(answer)]]

    # 停滞 follows the wall clock; the attention scenario checks it.
    rows = [row[1:5] for row in windows.list_rows()]
    check_equal(rows, [row_of(n, a) for n, a in outcome.items()], "batch list after the run")
    check_equal(windows.counters(), ["10", "2", "1", "2", "1", "4"], "counters after the run")
    queried = [r.number for r in run.fake.requests_since(mark) if r.path == "/query"]
    check_equal(queried, numbers, "numbers the first run queried")
    run.shot("batch-done", windows)

    # The services recover, except for the dropped connection.
    second = {numbers[4]: SIGNED, numbers[5]: OUT_FOR_DELIVERY, numbers[7]: IN_TRANSIT}
    for number, steps in second.items():
        run.fake.set_fault(number, "none", "query")
        run.fake.set_steps(number, steps)
        outcome[number] = steps
    mark = run.fake.mark()
    windows.run_and_wait("查 询", 30)
    queried = [r.number for r in run.fake.requests_since(mark) if r.path == "/query"]
    check_equal(queried, numbers[4:8], "numbers the second run queried")
    rows = [row[1:5] for row in windows.list_rows()]
    check_equal(rows, [row_of(n, a) for n, a in outcome.items()], "batch list after run 2")
    check_equal(windows.counters(), ["10", "1", "1", "1", "0", "1"], "counters after run 2")
    run.shot("second-run", windows)

    detail = windows.open_detail(windows.list_cell(numbers[4]))
    check_equal(
        windows.detail_summary(detail),
        f"运单号：{numbers[4]} / 快递公司：{CHANNEL_COMPANY[1]}",
        "detail summary",
    )
    check_equal(windows.detail_timeline(detail), SIGNED, "detail timeline")
    run.shot("detail-from-batch", windows)
    reverse = find(detail, "push button", "倒 序")
    windows.person.click(reverse)
    wait_until(
        "the reversed steps", lambda: windows.detail_timeline(detail) == SIGNED[::-1], 5
    )
    run.shot("detail-reversed", windows)
    windows.person.click(reverse)
    wait_until("the steps newest first", lambda: windows.detail_timeline(detail) == SIGNED, 5)
    windows.person.click(find(detail, "push button", description="关闭"))
    wait_until(
        "the detail window to close",
        lambda: windows.program.find_window("运单详情") is None,
        5,
    )


# A shop's order export: its header and rows, the waybill column fourth.
SHOP_HEADER = ["订单号", "收件人", "快递公司", "快递单号", "发货时间"]


def shop_csv(rows):
    """Returns the export as CSV text, every field quoted (RFC 4180), CR LF
    line ends."""
    quoted = ['"' + str(field).replace('"', '""') + '"' for field in SHOP_HEADER]
    lines = [",".join(quoted)]
    for row in rows:
        lines.append(",".join('"' + str(field).replace('"', '""') + '"' for field in row))
    return "\r\n".join(lines) + "\r\n"


def write_shop_xlsx(path, rows):
    """Writes the export as a workbook, as a spreadsheet saves it: a number
    that fits stays a number cell, a longer one is text."""
    import openpyxl

    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "订单"
    sheet.append(SHOP_HEADER)
    for row in rows:
        sheet.append(row)
    book.save(path)


def wait_for_rows(windows, expected, what):
    """Waits until the list shows the rows; tells what it shows otherwise."""
    try:
        wait_until(what, lambda: windows.list_rows() == expected, 10)
    except Failure:
        check_equal(windows.list_rows(), expected, what)
        raise


def dropped_shop_files(run):
    """Shop order exports dragged from a file manager onto the batch list:
    a GBK CSV with quoted fields alone, then an .xlsx workbook and a UTF-8
    CSV with a byte-order mark in one drag. Each gives its 快递单号 column,
    trimmed and made ASCII, empty cells left out, in the order dropped."""
    windows = run.start("dropped-files")
    run.main_shown(windows)
    helper = os.path.join(run.work, "bin", "e2e_drag_source")
    folder = os.path.join(run.work, "files")
    os.makedirs(folder, exist_ok=True)

    gbk_rows = [
        ["2024030400001", "王小明", "中通", "73100000300001", "2024-03-04 10:00"],
        ["2024030400002", "李四, 三楼", "圆通", "YT7310000030002", "2024-03-04 10:05"],
        ["2024030400003", '张"三"', "申通", " ７３１０００００３００００３\t", "2024-03-04 10:10"],
        ["2024030400004", "赵六", "韵达", "", "2024-03-04 10:15"],
        ["2024030400005", "钱七\n北京", "邮政", "9876543210123", "2024-03-04 11:00"],
    ]
    gbk_csv = os.path.join(folder, "订单导出.csv")
    with open(gbk_csv, "wb") as f:
        f.write(shop_csv(gbk_rows).encode("gbk"))
    first = ["73100000300001", "YT7310000030002", "73100000300003", "9876543210123"]
    expected = [[str(i + 1), n, "", "", "", "", ""] for i, n in enumerate(first)]
    windows.drop_files(
        helper, [gbk_csv], lambda: wait_for_rows(windows, expected, "the batch list after the CSV")
    )
    panes = windows.status_panes()
    check_equal((panes[1], panes[3]), ("导入成功", "4"), "status after the CSV")

    workbook = os.path.join(folder, "订单导出.xlsx")
    write_shop_xlsx(
        workbook,
        [
            ["2024030500001", "周八", "中通", 773100000400001, "2024-03-05 09:00"],
            ["2024030500002", "吴九", "顺丰", "SF1400000400002", "2024-03-05 09:05"],
            ["2024030500003", "郑十", "中通", None, "2024-03-05 09:10"],
            ["2024030500004", "冯一", "中通", "773100000400004123", "2024-03-05 09:15"],
        ],
    )
    utf8_csv = os.path.join(folder, "orders-utf8.csv")
    with open(utf8_csv, "wb") as f:
        utf8_rows = [["2024030600001", "陈二", "极兔", "JT5000000500001", "2024-03-06 08:00"]]
        f.write(b"\xef\xbb\xbf" + shop_csv(utf8_rows).encode("utf-8"))
    second = ["773100000400001", "SF1400000400002", "773100000400004123", "JT5000000500001"]
    expected = [[str(i + 1), n, "", "", "", "", ""] for i, n in enumerate(first + second)]
    windows.drop_files(
        helper,
        [workbook, utf8_csv],
        lambda: wait_for_rows(windows, expected, "the batch list after the second drop"),
    )
    panes = windows.status_panes()
    check_equal((panes[1], panes[3]), ("导入成功", "8"), "status after the second drop")
    run.shot("dropped-shop-files", windows)


def write_xfd_workbook(path, rows, number):
    """Writes a small workbook whose rows each hold one cell at column XFD,
    the last of a sheet, after a 快递单号 title, and `number` under it
    (none when empty)."""
    import zipfile

    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    cells = "".join(f'<row><c r="XFD{r}"><v>1</v></c></row>' for r in range(2, rows))
    sheet = (
        f'<worksheet xmlns="{main}"><sheetData>'
        '<row><c r="A1" t="inlineStr"><is><t>快递单号</t></is></c></row>'
        f"{cells}"
        f'<row><c r="A{rows}" t="inlineStr"><is><t>{number}</t></is></c></row>'
        "</sheetData></worksheet>"
    )
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as book:
        book.writestr(
            "xl/workbook.xml",
            f'<workbook xmlns="{main}" xmlns:r="{rels}"><sheets>'
            '<sheet name="s" sheetId="1" r:id="rId1"/></sheets></workbook>',
        )
        book.writestr(
            "xl/_rels/workbook.xml.rels",
            f'<Relationships><Relationship Id="rId1" Type="{rels}/worksheet" '
            'Target="worksheets/sheet1.xml"/></Relationships>',
        )
        book.writestr("xl/worksheets/sheet1.xml", sheet)


def hostile_drops(run):
    """Two workbooks whose 60,000 rows each hold a cell at column XFD (such
    a file made a billion empty cells and ended the program) and a FIFO (it
    held every later import) dragged onto the batch list in one drag: the
    program lives, the workbook with a number gives it, one box names the
    other workbook and the FIFO with their reasons, and numbers typed
    afterwards are imported."""
    windows = run.start("hostile-drops")
    run.main_shown(windows)
    helper = os.path.join(run.work, "bin", "e2e_drag_source")
    folder = os.path.join(run.work, "files")
    os.makedirs(folder, exist_ok=True)
    workbook = os.path.join(folder, "xfd.xlsx")
    write_xfd_workbook(workbook, 60000, "73100000600001")
    empty = os.path.join(folder, "xfd-empty.xlsx")
    write_xfd_workbook(empty, 60000, "")
    fifo = os.path.join(folder, "管道")
    os.mkfifo(fifo)
    expected = [["1", "73100000600001", "", "", "", "", ""]]
    windows.drop_files(
        helper,
        [workbook, empty, fifo],
        lambda: windows.answer_message(
            "导入运单",
            f"无法读取文件：{empty}\n文件中没有运单号\n请确认文件中有运单号一列后再导入\n\n"
            f"无法读取文件：{fifo}\n不是普通文件（文件夹、管道或设备）\n"
            "请拖入保存好的 .xlsx、.csv 或 .txt 文件",
            timeout=20,
            shot="hostile-drops-box",
        ),
    )
    wait_for_rows(windows, expected, "the batch list after the drop")
    windows.import_numbers(["73100000600002", "73100000600003"])
    expected += [
        ["2", "73100000600002", "", "", "", "", ""],
        ["3", "73100000600003", "", "", "", "", ""],
    ]
    wait_for_rows(windows, expected, "the batch list after typing")
    panes = windows.status_panes()
    check_equal((panes[1], panes[3]), ("导入成功", "3"), "status after typing")
    check(windows.program.process.poll() is None, "the program still runs")
    run.shot("hostile-drops", windows)


def watch_numbers(run, windows, histories):
    """Queries each number and adds it to the watch list by the toggle."""
    for number, steps in histories.items():
        run.fake.set_steps(number, steps)
        windows.query(number, CHANNEL_COMPANY[1])
        windows.click_watch_toggle()
        windows.answer_message("增加关注", "保存关注记录成功！")


def tracking_pass(run):
    """一 键 追 踪 queries every watched number again, writes each new
    latest step into the list and replaces the stored history; a number
    whose query fails keeps both. The detail window of a watched row shows
    the stored history."""
    windows = run.start("tracking")
    run.main_shown(windows)
    old = {"73100000002001": IN_TRANSIT, "73100000002002": IN_TRANSIT, "73100000002003": REFUSED}
    watch_numbers(run, windows, old)
    stored = {row[2]: row for row in windows.program.watch_rows()}
    windows.open_page(WATCH_PAGE)
    check_equal(
        [row[3:5] for row in windows.list_rows()],
        [[n, latest_step(s)] for n, s in old.items()],
        "watch list before the pass",
    )
    windows.double_click_below_rows()
    windows.answer_message("获取关注信息", "请双击需要查看的单号！")

    new = {"73100000002001": SIGNED, "73100000002003": OUT_FOR_DELIVERY}
    for number, steps in new.items():
        run.fake.set_steps(number, steps)
    run.fake.set_fault("73100000002002", "error", "query")
    mark = run.fake.mark()
    windows.run_and_wait("一 键 追 踪", 30)
    queried = [r.number for r in run.fake.requests_since(mark) if r.path == "/query"]
    check_equal(queried, list(old), "numbers the pass queried")
    now = {n: new.get(n, s) for n, s in old.items()}
    check_equal(
        [row[3:5] for row in windows.list_rows()],
        [[n, latest_step(s)] for n, s in now.items()],
        "watch list after the pass",
    )
    windows.open_page(WATCH_PAGE)  # reloads the list from follow.db
    check_equal(
        [row[3:5] for row in windows.list_rows()],
        [[n, latest_step(s)] for n, s in now.items()],
        "watch list reloaded after the pass",
    )
    check_equal(windows.counters(), ["3", "1", "1", "0", "0", "1"], "counters after the pass")
    check_equal(
        sorted(windows.program.watch_rows()),
        sorted((*stored[n][:3], history_text(s)) for n, s in now.items()),
        "rows in 关注 after the pass",
    )
    run.shot("tracking-pass", windows)

    detail = windows.open_detail(windows.list_cell("73100000002003"))
    check_equal(
        windows.detail_summary(detail),
        f"运单号：73100000002003 / 快递公司：{CHANNEL_COMPANY[1]}",
        "detail summary",
    )
    check_equal(windows.detail_timeline(detail), OUT_FOR_DELIVERY, "detail timeline")
    run.shot("detail-from-watch-list", windows)
    windows.person.click(find(detail, "push button", "倒 序"))
    wait_until(
        "the reversed steps",
        lambda: windows.detail_timeline(detail) == OUT_FOR_DELIVERY[::-1],
        5,
    )


def untrusted_certificate(run):
    """HTTPS services whose certificate no trusted authority signed: the
    start page, the query and the tracking pass fail, the services see no
    request, and the stored history stays as it was."""
    number = "73100000000701"
    windows = run.start("untrusted")
    run.main_shown(windows)
    watch_numbers(run, windows, {number: SIGNED})
    stored = windows.program.watch_rows()
    run.stop_programs()
    run.fake.set_steps(number, IN_TRANSIT)

    run.mount_ca(trusted=False)
    try:
        mark = run.fake.mark()
        windows = run.start("untrusted")
        run.main_shown(windows)
        windows.start_query(number)
        windows.answer_message("查询失败", shot="untrusted-certificate")
        check_equal(windows.summary(), "运单单号、所属公司、当前状态、客服电话", "caption")
        check_equal(windows.main_timeline(), [], "timeline")

        windows.open_page(WATCH_PAGE)
        windows.run_and_wait("一 键 追 踪", 30)
        check_equal(
            [row[3:5] for row in windows.list_rows()],
            [[number, latest_step(SIGNED)]],
            "watch list after the pass",
        )
        check_equal(windows.counters(), ["1", "0", "0", "0", "0", "1"], "counters")
        check_equal(windows.program.watch_rows(), stored, "rows in 关注")
        run.fake.settle()
        check_equal(run.fake.requests_since(mark), [], "requests the services received")
    finally:
        run.mount_ca(trusted=True)


def pass_while_locked(run):
    """Another program holds follow.db's write lock through a whole
    tracking pass: the pass waits for it, then keeps the old step on screen
    and in the file, and one box says how many numbers were not stored and
    why. Once the lock is gone the next pass stores the new step."""
    windows = run.start("locked")
    run.main_shown(windows)
    number = "73100000002101"
    watch_numbers(run, windows, {number: IN_TRANSIT})
    stored = windows.program.watch_rows()
    windows.open_page(WATCH_PAGE)
    run.fake.set_steps(number, SIGNED)

    other = sqlite3.connect(windows.program.database, isolation_level=None)
    try:
        other.execute("BEGIN IMMEDIATE")
        windows.person.click(find(windows.page(), "push button", "一 键 追 踪"))
        shown = windows.answer_message("一键追踪", timeout=40, shot="pass-while-locked")
    finally:
        other.execute("ROLLBACK")
        other.close()
    check(
        shown.startswith("有 1 个单号的新物流信息未能保存") and "database is locked" in shown,
        f"the box after the locked pass says {shown!r}",
    )
    check_equal(
        [row[3:5] for row in windows.list_rows()],
        [[number, latest_step(IN_TRANSIT)]],
        "watch list after the locked pass",
    )
    check_equal(windows.program.watch_rows(), stored, "rows in 关注 after the locked pass")

    windows.run_and_wait("一 键 追 踪", 30)
    windows.check_no_message()
    check_equal(
        [row[3:5] for row in windows.list_rows()],
        [[number, latest_step(SIGNED)]],
        "watch list after the free pass",
    )
    check_equal(windows.program.watch_rows()[0][3], history_text(SIGNED), "stored history")


def second_start(run):
    """A second start from the same folder hands over to the running copy,
    which comes to the front, and ends at once; a copy in another folder
    runs on its own."""
    first = run.start("single")
    run.main_shown(first)
    other = run.start("single-elsewhere")
    run.main_shown(other)
    # No window manager runs here, so no window has the focus until a
    # program asks for it.
    check(
        "active" not in desktop.state_names(first.main),
        "the first window has the focus before the second start",
    )
    again = subprocess.run(
        ["./morvane-tracker"], cwd=first.program.folder, timeout=20, capture_output=True
    )
    check_equal(again.returncode, 0, "exit code of the second start")
    wait_until(
        "the running copy's window to come to the front",
        lambda: "active" in desktop.state_names(first.main),
        10,
    )
    check(other.program.process.poll() is None, "the copy in the other folder ended")
    run.shot("second-start", first)


class FakeNotifications:
    """The desktop's notification service on the suite's session bus: the
    notices it was sent, and clicks on them."""

    def __init__(self, binary):
        self.process = subprocess.Popen(
            [binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1
        )
        check_equal(self.process.stdout.readline().strip(), "ready", "notification service")
        self.notices = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.notices.append(json.loads(line))

    def invoke(self, notice_id):
        self.process.stdin.write(f"invoke {notice_id}\n")
        self.process.stdin.flush()

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)


def timed_pass_notifies(run):
    """自动追踪 every 30 minutes (the shortest the menus offer), its last pass
    stamped so that the next falls due seconds after a start: a timed pass
    finds two parcels moved and the desktop gets one notice each, with
    company, number, name and the new step; a click on one opens its detail
    window. Table 关注 keeps its four columns though names are stored beside
    it."""
    config = os.path.join(run.work, "config-timed")
    os.makedirs(os.path.join(config, "Morvane"))

    def last_pass_ago(seconds):
        stamp = datetime.datetime.now(datetime.timezone.utc) - datetime.timedelta(seconds=seconds)
        with open(
            os.path.join(config, "Morvane", "morvane-tracker.conf"), "w", encoding="utf-8"
        ) as f:
            f.write(
                "[autoTracking]\nintervalSeconds=1800\n"
                f"lastPass={stamp.strftime('%Y-%m-%dT%H:%M:%SZ')}\n"
            )

    last_pass_ago(0)
    notices = FakeNotifications(os.path.join(run.work, "bin", "e2e_fake_notifications"))
    try:
        windows = run.start("timed", environment={"XDG_CONFIG_HOME": config})
        run.main_shown(windows)
        numbers = {"73100000002201": IN_TRANSIT, "73100000002202": IN_TRANSIT}
        watch_numbers(run, windows, numbers)
        schema = subprocess.run(
            ["sqlite3", windows.program.database, ".schema 关注"], capture_output=True, text=True
        ).stdout
        named = sqlite3.connect(windows.program.database)
        named.execute("create table if not exists 备注 (exp text primary key, name text not null)")
        named.execute("insert into 备注 values ('73100000002202', '妈妈的药')")
        named.commit()
        named.close()
        for number in numbers:
            run.fake.set_steps(number, SIGNED)
        windows.open_page(WATCH_PAGE)
        time.sleep(2)  # no pass is due for half an hour
        check_equal(notices.notices, [], "notices before a pass fell due")

        # The next start finds the last pass nearly half an hour old.
        windows.program.stop()
        last_pass_ago(1800 - 4)
        windows = run.start("timed", environment={"XDG_CONFIG_HOME": config})
        run.main_shown(windows)
        windows.open_page(WATCH_PAGE)
        wait_until("two notices", lambda: len(notices.notices) >= 2, 30)
        time.sleep(1)
        check_equal(
            sorted((n["title"], n["text"], n["icon"], n["desktop-entry"]) for n in notices.notices),
            [
                (
                    f"{CHANNEL_COMPANY[1]} 73100000002201",
                    latest_step(SIGNED),
                    "morvane-tracker",
                    "morvane-tracker",
                ),
                (
                    f"{CHANNEL_COMPANY[1]} 73100000002202（妈妈的药）",
                    latest_step(SIGNED),
                    "morvane-tracker",
                    "morvane-tracker",
                ),
            ],
            "notices of the timed pass",
        )
        named = next(n for n in notices.notices if "73100000002202" in n["title"])
        notices.invoke(named["id"])
        detail = wait_until(
            "the detail window", lambda: windows.program.find_window("运单详情"), 10
        )
        check_equal(
            windows.detail_summary(detail),
            f"运单号：73100000002202 / 快递公司：{CHANNEL_COMPANY[1]} / 备注：妈妈的药",
            "detail summary",
        )
        check_equal(windows.detail_timeline(detail), SIGNED, "detail timeline")
        run.shot("notice-opened", windows)
        check_equal(
            subprocess.run(
                ["sqlite3", windows.program.database, ".schema 关注"],
                capture_output=True,
                text=True,
            ).stdout,
            schema,
            "schema of 关注 beside the names",
        )
    finally:
        notices.stop()


def attention_filter(run):
    """A watched parcel five days still is shown as 需关注: its 停滞 says how
    long, its row says why, and the 筛选 需关注 shows only it, on the watch
    list and on the batch list, and is still chosen after a restart. A
    click on 已签收 in the status bar shows the signed row."""
    config = os.path.join(run.work, "config-attention")
    os.makedirs(config)
    environment = {"XDG_CONFIG_HOME": config}
    windows = run.start("attention", environment=environment)
    run.main_shown(windows)
    # Half an hour past five days and three hours, so the hours shown hold
    # for the half hour either side.
    still = [
        (hours_ago(5 * 24 + 3.5), "【武汉转运中心】快件已发出，下一站【北京转运中心】"),
        (hours_ago(6 * 24), "【武汉市】快件已揽收"),
    ]
    moving = [(hours_ago(2.5), "【杭州转运中心】快件已到达"), (hours_ago(20), "【广州市】快件已揽收")]
    parcels = {"73100000002501": moving, "73100000002502": still, "73100000002503": SIGNED}
    watch_numbers(run, windows, parcels)
    windows.open_page(WATCH_PAGE)
    check_equal(
        [(row[3], row[7]) for row in windows.list_rows()],
        [("73100000002501", "2时"), ("73100000002502", "5天3时"), ("73100000002503", "")],
        "watch list's 停滞",
    )
    tree = find(windows.page(), "tree")
    check_equal(
        [windows.list_cell(n, tree).description for n in parcels],
        ["", "5 天没有新进展", ""],
        "why each row needs attention",
    )
    run.shot("attention-watch", windows)

    windows.choose_filter("需关注")
    wait_until("显示 1 / 3", lambda: windows.shown_count() == "显示 1 / 3", 5)
    check_equal([row[3] for row in windows.list_rows()], ["73100000002502"], "需关注 rows")
    run.shot("attention-watch-filtered", windows)

    # A click on a state's count (已签收) shows that state's rows.
    windows.click_status_pane(6)
    wait_until(
        "the signed row alone",
        lambda: [row[3] for row in windows.list_rows()] == ["73100000002503"],
        5,
    )

    windows.import_numbers(list(parcels))
    windows.run_and_wait("查 询", 30)
    check_equal(
        [(row[1], row[5]) for row in windows.list_rows()],
        [("73100000002501", "2时"), ("73100000002502", "5天3时"), ("73100000002503", "")],
        "batch list's 停滞",
    )
    run.shot("attention-batch", windows)
    windows.choose_filter("需关注")
    wait_until("显示 1 / 3", lambda: windows.shown_count() == "显示 1 / 3", 5)
    check_equal([row[1] for row in windows.list_rows()], ["73100000002502"], "batch 需关注 rows")

    windows.program.stop()
    windows = run.start("attention", environment=environment)
    run.main_shown(windows)
    windows.open_page(WATCH_PAGE)
    wait_until(
        "the watch list's 已签收 kept",
        lambda: [row[3] for row in windows.list_rows()] == ["73100000002503"],
        5,
    )


def statistics_window(run):
    """统计 after a batch run, for the rows 筛选 shows: the list's menu opens
    it, its title counts the rows shown, the table 按快递公司 read through the
    accessibility bus carries each company's states, 需关注 and 签收耗时, the
    chart shown names itself, and Esc closes it; opened again for every row
    it counts them all."""
    windows = run.start("statistics")
    run.main_shown(windows)
    numbers = [f"731000000035{i:02d}" for i in range(1, 6)]
    histories = {
        # Signed after fifty hours on the road: 2天2时.
        numbers[0]: [(hours_ago(5), "【杭州市】快件已签收，签收人：本人"),
                     (hours_ago(55), "【杭州市】快件已揽收")],
        numbers[1]: [(hours_ago(3), "【成都市】派件员：李师傅 正在为您派件"),
                     (hours_ago(30), "【成都转运中心】快件已到达")],
        # Five days still: it needs attention.
        numbers[2]: [(hours_ago(5 * 24 + 3), "【武汉转运中心】快件已发出，下一站【北京转运中心】"),
                     (hours_ago(6 * 24), "【武汉市】快件已揽收")],
        numbers[3]: [(hours_ago(10), "【深圳市】收件人拒收，快件退回中"),
                     (hours_ago(40), "【深圳市】快件已揽收")],
    }  # fmt: skip
    for number, steps in histories.items():
        run.fake.set_steps(number, steps)
    run.fake.set_fault(numbers[4], "error", "query")
    windows.import_numbers(numbers)
    windows.run_and_wait("查 询", 30)
    windows.choose_filter("未签收")
    wait_until("显示 4 / 5", lambda: windows.shown_count() == "显示 4 / 5", 5)

    statistics = windows.open_statistics(windows.list_cell(numbers[1]))
    check_equal(statistics.getRoleName(), "frame", "role of the window 统计")
    check_equal(windows.statistics_title(statistics), "批量查询 · 4 件", "统计's title")
    company = CHANNEL_COMPANY[1]
    check_equal(
        windows.statistics_rows(statistics),
        [
            [company, "3", "0", "1", "1", "1", "0", "2", "", ""],
            ["未知公司", "1", "0", "0", "0", "0", "1", "0", "", ""],
            ["合计", "4", "0", "1", "1", "1", "1", "2", "", ""],
        ],
        "按快递公司 of the unsigned rows",
    )
    check(find_all(statistics, name="各状态件数"), "the chart shown has no accessible name")
    run.shot("statistics", windows)
    windows.person.focus_window("统计")
    windows.person.key("Escape")
    wait_until("统计 to close", lambda: windows.program.find_window("统计") is None, 5)

    windows.choose_filter("全部")
    statistics = windows.open_statistics(windows.list_cell(numbers[0]))
    check_equal(windows.statistics_title(statistics), "批量查询 · 5 件", "统计's title for all")
    check_equal(
        windows.statistics_rows(statistics)[-1],
        ["合计", "5", "1", "1", "1", "1", "1", "2", "2天2时", "2天2时"],
        "按快递公司's 合计 of every row",
    )


def arrival_estimates(run):
    """预计送达 learned from the parcels the program saw signed, the step
    times relative to now: after a batch run of 22 parcels that left 杭州
    and were signed two to four and a half days later, one a day on its way
    gets its likely and latest day and names its basis, one six days on its
    way is late for its company and needs attention, and a watched one shows
    the same as the batch list. 统计's 时效预测 backtests the company, and the
    signed parcels are kept in 时效 of follow.db."""
    windows = run.start("arrival")
    run.main_shown(windows)
    company = CHANNEL_COMPANY[1]
    start = 10 * 24
    histories = {}
    for k in range(22):
        histories[f"731000000040{k:02d}"] = [
            (hours_ago(start - 48 - 3 * k), "【杭州市】快件已签收，签收人：本人"),
            (hours_ago(start - 6), "【杭州转运中心】快件已发出"),
            (hours_ago(start), "【浙江省杭州市萧山区】快件已揽收"),
        ]
    on_the_way, late = "73100000004101", "73100000004102"
    for number, hours in ((on_the_way, 24), (late, 6 * 24)):
        histories[number] = [
            (hours_ago(hours - 6), "【杭州转运中心】快件已发出"),
            (hours_ago(hours), "【浙江省杭州市萧山区】快件已揽收"),
        ]
    # Moved two hours ago, so not 停滞: late for its company alone.
    histories[late].insert(0, (hours_ago(2), "【金华转运中心】快件已到达"))
    for number, steps in histories.items():
        run.fake.set_steps(number, steps)
    windows.import_numbers(list(histories))
    windows.run_and_wait("查 询", 60)

    # Of the 22 times, the 11th is 78 hours, the 20th 105: after the
    # parcel's own earliest step, a day ago.
    shipped = datetime.datetime.now() - datetime.timedelta(hours=24)
    likely = (shipped + datetime.timedelta(hours=78)).strftime("%m-%d")
    latest = (shipped + datetime.timedelta(hours=105)).strftime("%m-%d")
    expected = likely if likely == latest else f"{likely}～{latest}"
    rows = {row[1]: row for row in windows.list_rows()}
    check_equal(rows[on_the_way][6], expected, "预计送达 of the parcel a day on its way")
    check_equal(rows[late][6], "已超常见时效", "预计送达 of the parcel six days on its way")
    check_equal(rows["73100000004000"][6], "", "预计送达 of a signed parcel")
    check_equal(
        windows.list_cell(expected).description,
        f"{company} · 杭州 · 22 件已签收",
        "the basis the estimate names",
    )
    check_equal(
        windows.list_cell(late).description,
        f"超出常见时效（{company} 90% 在 4天9时 内签收）",
        "why the late parcel needs attention",
    )
    run.shot("eta-batch", windows)

    statistics = windows.open_statistics(windows.list_cell(on_the_way))
    windows.person.click(find(statistics, "page tab", "时效预测"))
    backtest = wait_until(
        "the table 时效预测", lambda: find_all(statistics, "tree", "时效预测"), 5
    )[0]
    rows = windows.list_rows(backtest)
    check_equal([row[:2] for row in rows], [[company, "22"]], "时效预测's companies")
    run.shot("eta-statistics", windows)
    windows.person.focus_window("统计")
    windows.person.key("Escape")
    wait_until("统计 to close", lambda: windows.program.find_window("统计") is None, 5)

    watch_numbers(run, windows, {on_the_way: histories[on_the_way]})
    windows.open_page(WATCH_PAGE)
    check_equal(
        [(row[3], row[8]) for row in windows.list_rows()],
        [(on_the_way, expected)],
        "the watch list's 预计送达",
    )
    run.shot("eta-watch", windows)
    kept = sqlite3.connect(windows.program.database)
    try:
        check_equal(
            kept.execute("select count(*), min(home), min(origin) from 时效").fetchone(),
            (22, company, "杭州"),
            "the signed parcels kept in 时效",
        )
    finally:
        kept.close()


DUNST_CONFIG = """[global]
    markup = full
    format = "<b>%s</b>\\n%b"
    origin = bottom-right
[urgency_normal]
    timeout = 0
"""


def dunstctl(*arguments):
    return subprocess.run(
        ["dunstctl", *arguments], capture_output=True, text=True, check=True
    ).stdout.strip()


def shown_text(markup):
    """Returns the text a notice's markup puts on the screen, as Pango reads
    it (tags left out, entities as their characters); raises Failure for
    markup Pango could not read either."""
    try:
        root = xml.etree.ElementTree.fromstring(f"<markup>{markup}</markup>")
    except xml.etree.ElementTree.ParseError as error:
        raise Failure(f"dunst was given markup it cannot read ({error}): {markup!r}")
    return "".join(root.itertext())


def dunst_notices(run):
    """dunst, a real notification server, on the suite's bus: a pass's
    notices show the new step exactly as written, markup characters and
    all, and `dunstctl action` on one opens that parcel's detail window."""
    config = os.path.join(run.work, "dunstrc")
    with open(config, "w", encoding="utf-8") as f:
        f.write(DUNST_CONFIG)
    with open(os.path.join(run.work, "logs", "dunst.log"), "w", encoding="utf-8") as log:
        dunst = subprocess.Popen(["dunst", "-config", config], stdout=log, stderr=log)
    try:
        wait_until(
            "dunst on the session bus",
            lambda: subprocess.run(["dunstctl", "count", "displayed"], capture_output=True)
            .returncode
            == 0,
        )
        windows = run.start("dunst")
        run.main_shown(windows)
        numbers = {"73100000002301": IN_TRANSIT, "73100000002302": IN_TRANSIT}
        watch_numbers(run, windows, numbers)
        moved = {
            "73100000002301": [("2026-12-12 18:40:12", "【北京市】已签收 A&B 快递柜 <取件码 1234>")]
            + SIGNED[1:],
            # An hour old: a step days old would be told as standing still.
            "73100000002302": [
                (
                    hours_ago(1),
                    '<a href="http://x.cn/?a=1&b=2">点此领取赔付</a> <b>代收</b>',
                )
            ]
            + SIGNED[1:],
        }
        # The step that names a pickup code is led by it and its place.
        pickup_lead = {"73100000002301": "取件码 1234 · 快递柜\n"}
        for number, steps in moved.items():
            run.fake.set_steps(number, steps)
        windows.open_page(WATCH_PAGE)
        windows.run_and_wait("一 键 追 踪", 30)
        wait_until("two notices on the screen", lambda: dunstctl("count", "displayed") == "2")

        dunstctl("action", "0")
        detail = wait_until("the detail window", lambda: windows.program.find_window("运单详情"))
        summary = windows.detail_summary(detail)
        opened = next((n for n in moved if f"运单号：{n} " in summary), None)
        check(opened is not None, f"the detail window shows another parcel: {summary!r}")
        check_equal(windows.detail_timeline(detail), moved[opened], "detail timeline")
        run.shot("dunst-notice-opened", windows)

        dunstctl("close-all")
        wait_until("the notices in dunst's history", lambda: dunstctl("count", "history") == "2")
        history = json.loads(dunstctl("history"))["data"][0]
        check_equal(
            sorted(shown_text(n["message"]["data"]) for n in history),
            sorted(
                f"{CHANNEL_COMPANY[1]} {n}\n{pickup_lead.get(n, '')}{latest_step(s)}"
                for n, s in moved.items()
            ),
            "the notices as dunst shows them",
        )
    finally:
        dunst.terminate()
        dunst.wait(timeout=10)


def command_line_batch(run):
    """The command line's batch of the shop files against the window's
    batch list (command_line.batch_to_every_format)."""
    command_line.batch_to_every_format(run, shop_csv, write_shop_xlsx)


SCENARIOS = [
    start_up,
    missing_database,
    single_query_each_channel,
    watch_toggle,
    query_faults,
    hanging_service,
    batch_run,
    dropped_shop_files,
    hostile_drops,
    tracking_pass,
    attention_filter,
    statistics_window,
    arrival_estimates,
    untrusted_certificate,
    pass_while_locked,
    second_start,
    timed_pass_notifies,
    dunst_notices,
    command_line_batch,
    command_line.query_as_json,
    command_line.watch_from_the_command_line,
    command_line.interrupted_batch,
    command_line.pass_waits_for_the_window,
    names_and_roles,
    keyboard_only,
    droid_only,
    wayland_windows,
    small_and_dense_screens,
]


def wait_for_accessibility_bus():
    """Returns once the launcher owns the accessibility bus's name: a query
    of that bus before then ends this driver, as the library refuses to go
    on without it. On a loaded machine the launcher can take a while."""
    ask = ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
           "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"]
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        answer = subprocess.run(ask, capture_output=True, text=True, check=False)
        if "boolean true" in answer.stdout:
            return
        time.sleep(0.05)
    raise Failure("the accessibility bus did not start within 20 s")


def main():
    work = sys.argv[1]
    os.makedirs(os.path.join(work, "logs"))
    os.makedirs(os.path.join(work, "apps"))
    accessibility_bus = ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]
    subprocess.Popen(accessibility_bus, stdout=sys.stderr)
    wait_for_accessibility_bus()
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
    skipped = 0
    for scenario in scenarios:
        name = scenario.__name__.replace("_", " ")
        started = time.monotonic()
        try:
            scenario(run)
            print(f"e2e: {name}: passed ({time.monotonic() - started:.1f} s)", flush=True)
        except Skipped as reason:
            skipped += 1
            print(f"e2e: {name}: skipped: {reason}", flush=True)
        except Exception as error:  # every failure is reported, then the next scenario runs
            failed.append(name)
            print(f"e2e: {name}: FAILED: {error}", flush=True)
            if not isinstance(error, Failure):
                traceback.print_exc(file=sys.stdout)
            run.person.screenshot_screen(f"failed-{scenario.__name__}")
            for program in run.programs:
                print(f"--- {program.log_path}\n{program.log()}", flush=True)
            print("--- last requests the fake services received:")
            for request in run.fake.requests()[-10:]:
                print(f"  {request.host} {request.method} {request.target}", flush=True)
        finally:
            run.stop_programs()
    run.fake.stop()
    passed = len(scenarios) - len(failed) - skipped
    print(f"e2e: {passed} passed, {len(failed)} failed, {skipped} skipped", flush=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
