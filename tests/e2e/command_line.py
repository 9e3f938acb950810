"""The command line, morvane-track, against the same fake services as the
window, run as a shell runs it from the folder of the window it lies
beside: what it prints and writes is checked against what the window shows
for the same files and the same follow.db.

Each scenario takes the suite's Run (scenarios.py)."""

import calendar
import csv
import io
import json
import os
import signal
import sqlite3
import subprocess
import time

from desktop import check, check_equal, find, wait_until
from program import Program
from windows import WATCH_PAGE

TITLES = ["序号", "单号", "所属公司", "运单状态", "运输耗时", "停滞", "预计送达"]
# The command's eta of what 预计送达 shows for these few parcels: nothing for
# a signed or failed one, no basis for one on its way.
ETA = {"": None, "样本不足": {"likely": None, "latest": None, "basis": None, "late": False}}
COMPANY = "中通"  # channel 1's name for the fake services' company
SIGNED = [
    ("2026-12-12 18:40:12", "【杭州市】快件已签收，签收人：本人，感谢使用中通快递"),
    ("2026-12-12 08:15:30", "【杭州市】快件正在派送中，派送员：王师傅"),
    ("2026-12-10 16:21:05", "【广州市】快件已揽收，正发往杭州转运中心"),
]
OUT_FOR_DELIVERY = [
    ("2026-10-20 09:02:51", "【成都市】派件员：李师傅 正在为您派件"),
    ("2026-10-18 12:00:00", "【上海市】快件已揽收"),
]
IN_TRANSIT = [
    ("2026-11-02 06:10:44", "【武汉转运中心】快件已发出，下一站【北京转运中心】"),
    ("2026-11-01 21:48:03", "【武汉市】快件已揽收"),
]
REFUSED = [
    ("2026-09-05 15:20:00", "【深圳市】收件人拒收，快件退回中"),
    ("2026-09-03 08:00:00", "【深圳市】快件已揽收"),
]


def latest_step(steps):
    return f"{steps[0][0]} {steps[0][1]}" if steps else " "


class Command:
    """morvane-track beside the window in one program folder."""

    def __init__(self, work, folder, environment=None):
        self.folder = folder
        self.binary = os.path.join(folder, "morvane-track")
        if not os.path.exists(self.binary):
            os.link(os.path.join(work, "shipped", "morvane-track"), self.binary)
        self.environment = dict(os.environ)
        self.environment.update(environment or {})

    def run(self, *arguments, stdin=None, timeout=60):
        """Runs the command to its end; returns (exit status, standard
        output, standard error), texts as UTF-8."""
        done = subprocess.run(
            [self.binary, *arguments],
            cwd=self.folder,
            env=self.environment,
            input=stdin,
            capture_output=True,
            timeout=timeout,
        )
        return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")

    def start(self, *arguments):
        return subprocess.Popen(
            [self.binary, *arguments],
            cwd=self.folder,
            env=self.environment,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
        )


def program_folder(run, name):
    """Lays out the window's folder (binary and shipped follow.db); returns
    its path."""
    return Program(run.work, name).folder


def csv_rows(data):
    check(data.startswith(b"\xef\xbb\xbf"), "the CSV has no byte-order mark")
    return list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline="")))


def write_files(folder, shop_csv, write_shop_xlsx, csv_rows_, xlsx_rows):
    """Writes the shop export as a GBK CSV and an .xlsx; returns both paths."""
    os.makedirs(folder, exist_ok=True)
    csv_path = os.path.join(folder, "订单导出.csv")
    with open(csv_path, "wb") as f:
        f.write(shop_csv(csv_rows_).encode("gbk"))
    xlsx_path = os.path.join(folder, "订单导出.xlsx")
    write_shop_xlsx(xlsx_path, xlsx_rows)
    return csv_path, xlsx_path


def per_number_requests(requests):
    """Returns the (host, path, number) of each request for a number."""
    return [(r.host, r.path, r.number) for r in requests if r.number is not None]


def batch_to_every_format(run, shop_csv, write_shop_xlsx):
    """A shop CSV and an .xlsx through `batch` into CSV, .xlsx (read back
    with openpyxl) and JSON Lines, each cell for cell what the window's
    batch list shows for the same files after its run, with the same
    requests, but for the row whose service answered with an error: the
    window shows 无物流信息 there, the files say it failed and why, and the
    command exits 3; standard input as a file; on a pipe standard error
    holds one summary line, which counts that row apart."""
    import openpyxl

    outcome = {  # number: history, or the fault of its query
        "73100000800001": SIGNED,
        "YT7310000800002": OUT_FOR_DELIVERY,
        "73100000800003": "error",
        "73100000800004": REFUSED,
        "773100000800005": IN_TRANSIT,
        "SF1400000800006": [],
    }
    for number, answer in outcome.items():
        if isinstance(answer, str):
            run.fake.set_fault(number, answer, "query")
        else:
            run.fake.set_steps(number, answer)
    numbers = list(outcome)
    csv_path, xlsx_path = write_files(
        os.path.join(run.work, "cli-files"),
        shop_csv,
        write_shop_xlsx,
        [[f"20240400000{i}", "王小明", "中通", n, "2024-04-04 10:00"] for i, n in enumerate(numbers[:4])],
        [
            ["2024040500001", "周八", "中通", int(numbers[4]), "2024-04-05 09:00"],
            ["2024040500002", "吴九", "顺丰", numbers[5], "2024-04-05 09:05"],
        ],
    )

    windows = run.start("cli-batch")
    run.main_shown(windows)
    windows.drop_files(
        os.path.join(run.work, "bin", "e2e_drag_source"),
        [csv_path, xlsx_path],
        lambda: wait_until("the dropped rows", lambda: len(windows.list_rows()) == 6, 10),
    )
    mark = run.fake.mark()
    windows.run_and_wait("查 询", 60)
    run.fake.settle(quiet=0.3)
    shown = windows.list_rows()
    window_requests = per_number_requests(run.fake.requests_since(mark))
    check_equal([row[1] for row in shown], numbers, "numbers of the window's list")
    check_equal(shown[2][3], "无物流信息", "the failed row in the window")
    run.stop_programs()
    written = [list(row) for row in shown]
    written[2][3] = "查询失败：服务器返回 HTTP 500"

    command = Command(run.work, windows.program.folder)
    out = os.path.join(run.work, "cli-files", "out")
    for extension in ("csv", "xlsx", "jsonl"):
        mark = run.fake.mark()
        status, printed, told = command.run("batch", "-o", f"{out}.{extension}", csv_path, xlsx_path)
        check_equal((status, printed), (3, ""), f"exit status and output of batch to .{extension}")
        run.fake.settle(quiet=0.3)
        check_equal(
            per_number_requests(run.fake.requests_since(mark)),
            window_requests,
            f"requests of batch to .{extension}",
        )
        check(
            told.startswith("完成 6/6 行：已签收 1，派送中 1，运输中 2，异常件 1，待揽收 0，失败 1；用时 ")
            and told.count("\n") == 1
            and "\r" not in told,
            f"standard error of batch on a pipe: {told!r}",
        )

    with open(f"{out}.csv", "rb") as f:
        check_equal(csv_rows(f.read()), [TITLES, *written], "the CSV against the window's list")
    sheet = openpyxl.load_workbook(f"{out}.xlsx").active
    cells = [["" if c is None else c for c in row] for row in sheet.iter_rows(values_only=True)]
    check_equal(cells, [TITLES, *written], "the workbook against the window's list")
    check(
        all(c.data_type == "s" for row in sheet.iter_rows() for c in row if c.value is not None),
        "a workbook cell is not text",
    )
    with open(f"{out}.jsonl", encoding="utf-8") as f:
        objects = [json.loads(line) for line in f]
    states = ["signed", "out_for_delivery", "failed", "problem", "in_transit", "in_transit"]
    check_equal(
        [
            {k: o[k] for k in ("row", "number", "company", "latest", "duration", "stalled", "state",
                               "eta")}
            for o in objects
        ],
        [
            {"row": int(r[0]), "number": r[1], "company": r[2],
             "latest": r[3].strip() if s != "failed" else "", "duration": r[4], "stalled": r[5], "state": s,
             "eta": ETA[r[6]]}
            for r, s in zip(shown, states)
        ],  # fmt: skip
        "the JSON Lines against the window's list",
    )
    check_equal(
        [o["failure"] for o in objects],
        [None, None, "服务器返回 HTTP 500", None, None, None],
        "why the failed row failed",
    )
    leftovers = [n for n in os.listdir(os.path.dirname(out)) if n.startswith("out") and
                 n not in ("out.csv", "out.xlsx", "out.jsonl")]  # fmt: skip
    check_equal(leftovers, [], "files left beside the outputs")

    # The CSV on standard input, CSV on standard output: a pipe gets plain
    # UTF-8 with LF, without the byte-order mark a spreadsheet wants.
    with open(csv_path, "rb") as f:
        status, printed, told = command.run("batch", "-", stdin=f.read())
    check_equal(status, 3, "exit status of batch -")
    check(not printed.startswith("\ufeff") and "\r" not in printed, f"CSV on a pipe {printed!r}")
    check_equal(
        list(csv.reader(io.StringIO(printed, newline=""))),
        [TITLES, *written[:4]],
        "batch - against the window",
    )


def query_as_json(run):
    """query --json for a number the service knows, one it knows without
    steps and one whose query fails; and the plain form of the first."""
    found, unknown, failing = "73100000810001", "73100000810002", "73100000810003"
    run.fake.set_steps(found, SIGNED)
    run.fake.set_steps(unknown, [])
    run.fake.set_fault(failing, "error", "query")
    command = Command(run.work, program_folder(run, "cli-query"))

    status, printed, told = command.run("query", "--json", found)
    check_equal((status, told), (0, ""), "exit status and standard error of a found number")
    found_json = json.loads(printed)
    check_equal(
        {k: found_json[k] for k in ("number", "company", "state", "failure", "duration", "latest")},
        {
            "number": found,
            "company": COMPANY,
            "state": "signed",
            "failure": None,
            "duration": "2天2时",
            "latest": latest_step(SIGNED),
        },
        "query --json of a found number",
    )
    check_equal(
        [(s["time_text"], s["text"]) for s in found_json["steps"]], SIGNED, "the steps of query --json"
    )
    check(
        all(s["time"].startswith(s["time_text"].replace(" ", "T")) for s in found_json["steps"]),
        f"step times in ISO 8601: {found_json['steps']!r}",
    )
    check(printed.count("\n") == 1, f"query --json printed more than one line: {printed!r}")

    status, printed, told = command.run("query", found)
    check_equal(status, 0, "exit status of query")
    check_equal(
        printed,
        f"运单号：{found} / 快递公司：{COMPANY}\n" + "".join(f"{t}  {c}\n" for t, c in SIGNED),
        "query's summary and steps",
    )

    status, printed, told = command.run("query", "--json", unknown)
    check_equal(
        (status, told),
        (1, f"morvane-track: {unknown}: 无物流信息\n"),
        "exit status and standard error of an unknown number",
    )
    unknown_json = json.loads(printed)
    check_equal(
        {k: unknown_json[k] for k in ("number", "company", "state", "duration", "steps")},
        {"number": unknown, "company": COMPANY, "state": "in_transit", "duration": "", "steps": []},
        "query --json of an unknown number",
    )

    run.fake.settle(quiet=0.3)
    mark = run.fake.mark()
    status, printed, told = command.run("query", failing)
    check_equal(
        (status, printed, told),
        (3, "", f"morvane-track: {failing}: 查询失败：服务器返回 HTTP 500\n"),
        "a failing query",
    )
    run.fake.settle(quiet=0.3)
    check_equal(
        per_number_requests(run.fake.requests_since(mark)),
        [("www.kuaidi100.com", "/autonumber/autoComNum", failing),
         ("www.kuaidi100.com", "/query", failing)],  # fmt: skip
        "requests of the failing query",
    )


def watch_from_the_command_line(run):
    """watch add (one with a name), watch list, watch pass and watch list
    --json on the window's follow.db; the window then shows the parcels,
    their names and the steps the pass stored, and counts 自动追踪 from the
    command line's pass."""
    config = os.path.join(run.work, "config-cli-watch")
    os.makedirs(config)
    folder = program_folder(run, "cli-watch")
    command = Command(run.work, folder, {"XDG_CONFIG_HOME": config})
    first, second = "73100000820001", "73100000820002"
    run.fake.set_steps(first, IN_TRANSIT)
    run.fake.set_steps(second, OUT_FOR_DELIVERY)

    check_equal(command.run("watch", "add", first)[:2], (0, "保存关注记录成功！\n"), "watch add")
    check_equal(
        command.run("watch", "add", "--name", "妈妈的药", second)[:2],
        (0, "保存关注记录成功！\n"),
        "watch add --name",
    )
    check_equal(
        command.run("watch", "add", first),
        (1, "", f"morvane-track: {first}: 该单号已存在关注，请勿重复关注！\n"),
        "watch add of a watched number",
    )
    status, printed, _ = command.run("watch", "list")
    check_equal(status, 0, "exit status of watch list")
    lines = [line.split("\t") for line in printed.splitlines()]
    check_equal(
        lines[0],
        ["序号", "关注时间", "快递公司", "快递单号", "运单状态", "备注", "取件信息", "停滞", "预计送达"],
        "titles",
    )
    check_equal(
        [row[2:7] for row in lines[1:]],
        [[COMPANY, first, latest_step(IN_TRANSIT), "", ""],
         [COMPANY, second, latest_step(OUT_FOR_DELIVERY), "妈妈的药", ""]],  # fmt: skip
        "watch list",
    )

    run.fake.set_steps(first, SIGNED)
    before = time.time()
    status, printed, told = command.run("watch", "pass")
    check_equal(status, 0, f"exit status of watch pass ({told!r})")
    # The first moved; the second stands still for weeks and is told of as
    # needing attention, once: the pass keeps it as told.
    moved, stalled = (printed.splitlines() + ["", ""])[:2]
    check_equal(moved, f"{COMPANY} {first}  {latest_step(SIGNED)}", "what watch pass printed")
    stalled_head = f"{COMPANY} {second}（妈妈的药）  "
    stalled_tail = f" 天没有新进展：{latest_step(OUT_FOR_DELIVERY)}"
    check(
        printed.count("\n") == 2
        and stalled.startswith(stalled_head)
        and stalled.endswith(stalled_tail)
        and stalled[len(stalled_head) : -len(stalled_tail)].isdigit(),
        f"the stalled parcel told by watch pass {printed!r}",
    )
    check_equal(command.run("watch", "pass")[1], "", "what a second watch pass printed")
    check(told.startswith("完成 2/2 行") and told.endswith("1 件有新动态\n"), f"pass summary {told!r}")
    with open(os.path.join(config, "Morvane", "morvane-tracker.conf"), encoding="utf-8") as f:
        settings = f.read()
    stamp = next(line.split("=", 1)[1] for line in settings.splitlines() if line.startswith("lastPass="))
    passed = calendar.timegm(time.strptime(stamp, "%Y-%m-%dT%H:%M:%SZ"))
    check(before - 1 <= passed <= time.time() + 1, f"the last pass is stamped {stamp}")

    status, printed, _ = command.run("watch", "list", "--json")
    listed = json.loads(printed)
    check_equal(
        [(p["number"], p["latest"], p["name"]) for p in listed],
        [(first, latest_step(SIGNED), None), (second, latest_step(OUT_FOR_DELIVERY), "妈妈的药")],
        "watch list --json after the pass",
    )

    windows = run.start("cli-watch", environment={"XDG_CONFIG_HOME": config})
    run.main_shown(windows)
    windows.open_page(WATCH_PAGE)
    check_equal(
        [row[2:6] for row in windows.list_rows()],
        [[COMPANY, first, latest_step(SIGNED), ""],
         [COMPANY, second, latest_step(OUT_FOR_DELIVERY), "妈妈的药"]],  # fmt: skip
        "the window's watch list",
    )
    check_equal(
        [row[1] for row in windows.list_rows()], [p["watched_since_text"] for p in listed], "times"
    )
    run.shot("cli-watch", windows)
    run.stop_programs()

    check_equal(command.run("watch", "remove", first)[:2], (0, "删除关注记录成功！\n"), "remove")
    check_equal(
        command.run("watch", "remove", first),
        (1, "", f"morvane-track: {first}: 该单号不在关注列表中！\n"),
        "remove again",
    )
    check_equal(command.run("watch", "name", second, "")[0], 0, "watch name with no text")
    check_equal(
        [(p["number"], p["name"]) for p in json.loads(command.run("watch", "list", "--json")[1])],
        [(second, None)],
        "the list after remove and name",
    )


def interrupted_batch(run):
    """Ctrl+C while the third of five rows hangs: the command stops at
    once, leaves a complete CSV of the two rows done and no other file, and
    exits 130; SIGTERM does the same for JSON Lines and exits 143."""
    numbers = [f"7310000083000{i}" for i in range(1, 6)]
    for number in numbers:
        run.fake.set_steps(number, SIGNED)
    hanging = numbers[2]
    run.fake.set_fault(hanging, "hang", "query")
    folder = os.path.join(run.work, "cli-stop")
    os.makedirs(folder)
    source = os.path.join(folder, "numbers.txt")
    with open(source, "w", encoding="utf-8") as f:
        f.write("\n".join(numbers) + "\n")
    command = Command(run.work, program_folder(run, "cli-stop"))
    try:
        for stop, output in ((signal.SIGINT, "done.csv"), (signal.SIGTERM, "done.jsonl")):
            status = 128 + stop.value
            target = os.path.join(folder, output)
            mark = run.fake.mark()
            process = command.start("batch", "-o", target, source)
            run.fake.wait_for_request(
                "the hanging row's query", mark, lambda r: r.path == "/query" and r.number == hanging
            )
            stopped_at = time.monotonic()
            process.send_signal(stop)
            printed, told = process.communicate(timeout=10)
            took = time.monotonic() - stopped_at
            check_equal(process.returncode, status, f"exit status after {stop.name}")
            check(took < 5, f"the command took {took:.1f} s to stop")
            check(told.decode().startswith("已停止：完成 2/5 行"), f"standard error {told!r}")
            with open(target, "rb") as f:
                data = f.read()
            if output.endswith(".csv"):
                rows = csv_rows(data)
                check_equal(rows[0], TITLES, "titles of the interrupted CSV")
                check_equal([r[1] for r in rows[1:]], numbers[:2], "rows of the interrupted CSV")
            else:
                lines = data.decode("utf-8").splitlines()
                check_equal(
                    [json.loads(line)["number"] for line in lines], numbers[:2], "interrupted JSON Lines"
                )
            run.fake.settle(quiet=0.3)
            queried = [r.number for r in run.fake.requests_since(mark) if r.path == "/query"]
            check_equal(queried, numbers[:3], "numbers queried before the stop")
        check_equal(sorted(os.listdir(folder)), ["done.csv", "done.jsonl", "numbers.txt"], "files")
    finally:
        run.fake.set_fault(hanging, "none", "query")


def pass_waits_for_the_window(run):
    """The window's 一 键 追 踪 holds the list's pass lock while a slow answer
    keeps it going: a pass from the command line started meanwhile asks
    nothing until the window's pass ended, then runs, and both passes store
    their rows."""
    numbers = {"73100000840001": IN_TRANSIT, "73100000840002": IN_TRANSIT}
    folder = program_folder(run, "cli-pass")
    command = Command(run.work, folder)
    for number, steps in numbers.items():
        run.fake.set_steps(number, steps)
        check_equal(command.run("watch", "add", number)[0], 0, "watch add")
    database = os.path.join(folder, "follow.db")
    for number in numbers:
        run.fake.set_steps(number, SIGNED)

    slow = next(iter(numbers))
    run.fake.set_hang(4)
    run.fake.set_fault(slow, "hang", "query")
    try:
        windows = run.start("cli-pass")
        run.main_shown(windows)
        windows.open_page(WATCH_PAGE)
        mark = run.fake.mark()
        windows.person.click(find(windows.page(), "push button", "一 键 追 踪"))
        run.fake.wait_for_request(
            "the window's slow query", mark, lambda r: r.path == "/query" and r.number == slow
        )
        # Channel 2: the command's requests are told apart by their path.
        process = command.start("watch", "pass", "--channel", "2")
        wait_until("the window's pass to end", lambda: windows.run_finished("一 键 追 踪"), 30)
        ended = run.fake.mark()
        early = [r for r in run.fake.requests()[mark:ended] if r.path == "/API/kd.php"]
        check_equal(early, [], "requests of the command's pass while the window's ran")
        printed, told = process.communicate(timeout=30)
        check_equal(process.returncode, 0, f"exit status of the waiting pass ({told.decode()!r})")
        late = [r.number for r in run.fake.requests_since(ended) if r.path == "/API/kd.php"]
        check_equal(late, list(numbers), "numbers the command's pass asked after the window's")
        windows.check_no_message()
    finally:
        run.fake.set_fault(slow, "none", "query")
        run.fake.set_hang(600)
    # A trigger logging the writes would make the file refused, so the
    # stored rows are read instead.
    with sqlite3.connect(database) as log:
        writes = log.execute("select exp, msg from 关注 order by rowid").fetchall()
    stored = json.dumps(
        {"r": [{"time": t, "context": c} for t, c in SIGNED]}, ensure_ascii=False, separators=(",", ":")
    ).replace("/", "\\/")
    check_equal(writes, [(n, stored) for n in numbers], "the rows both passes stored")
