"""Scenarios for users without a mouse or with a screen reader, and for
other fonts: the whole program driven by keys alone, the name and role of
every control read over the accessibility bus, and a start with Droid
Sans Fallback as the only CJK font."""

import os
import time

import desktop
from desktop import Failure, check, check_equal, find, find_all, wait_until
from windows import BATCH_PAGE, CHANNEL_PAGE, SINGLE_PAGE, WATCH_PAGE, find_carrier

STEPS = [
    ("2026-12-12 18:40:12", "【杭州市】快件已签收，签收人：本人，感谢使用中通快递"),
    ("2026-12-12 08:15:30", "【杭州市】快件正在派送中，派送员：王师傅"),
    ("2026-12-10 16:21:05", "【广州市】快件已揽收，正发往杭州转运中心"),
]
# The roles a control that acts is read as.
ACTING = {"push button", "toggle button", "check box", "radio button", "text", "tree",
          "scroll bar", "combo box"}  # fmt: skip

# (role, name) of every control that acts, per page and window; the heart
# and the logo are pictures with names. Qt on Linux names a combo box by its
# choice (筛选's 全部) and gives it its label as a relation.
MAIN_TITLE = {
    ("push button", "批量查询"), ("push button", "运单详情"), ("push button", "特别关注"),
    ("push button", "关于我们"), ("push button", "更新信息"), ("push button", "最小化"),
    ("push button", "关闭"),
}  # fmt: skip
PAGES = {
    BATCH_PAGE: {("push button", "导 入"), ("push button", "查 询"), ("push button", "清 空"),
                 ("tree", "批量查询列表"), ("combo box", "全部")},
    # Qt 6.4 has no toggle-button role: the toggle is a push button that is
    # checkable and, while the number is watched, checked and pressed.
    SINGLE_PAGE: {("text", "运单号"), ("push button", "查快递"), ("push button", "特别关注")},
    WATCH_PAGE: {("push button", "一 键 追 踪"), ("push button", "不 再 关 注"),
                 ("tree", "特别关注列表"), ("combo box", "全部")},
    CHANNEL_PAGE: {("check box", "查询通道 1"), ("check box", "查询通道 2"),
                   ("check box", "查询通道 3")},
}  # fmt: skip
DETAIL = {("push button", "关闭"), ("push button", "倒 序"), ("scroll bar", "运单历史")}
IMPORT = {("push button", "关闭"), ("text", "运单号"), ("push button", "导 入")}


def acting_controls(node):
    """Returns the (role, name) of the shown controls under node that act."""
    return {(n.getRoleName(), n.name) for n in desktop.descendants(node)
            if n.getRoleName() in ACTING and n.getRoleName() != "scroll bar" or
            n.getRoleName() == "scroll bar" and n.name}  # fmt: skip


def check_controls(node, expected, what):
    seen = acting_controls(node)
    # Lists carry their own header and cell objects; only the lists count.
    check_equal(sorted(seen), sorted(expected), f"names and roles of {what}")


def window_roles(windows):
    return sorted((w.getRoleName(), w.name) for w in windows.visible_windows())


def focused(node):
    """Returns the control under node that has the keyboard focus."""
    for n in desktop.descendants(node):
        if "focused" in desktop.state_names(n):
            return n
    return None


def tab_to(windows, window, role, name, limit=30):
    """Presses Tab until the control (role, name) in window has the focus."""
    for _ in range(limit):
        now = focused(window)
        if now is not None and now.getRoleName() == role and now.name == name:
            return now
        windows.person.key("Tab")
        time.sleep(0.15)
    raise Failure(f"Tab never reached {role} {name!r}")


def key_page(windows, number, tooltip):
    windows.person.key(f"ctrl+{number}")
    wait_until(f"the page {tooltip} by Ctrl+{number}", lambda: windows.page_shown(tooltip), 5)


def names_and_roles(run):
    """Every control that acts is read with a name that says what it does;
    the windows are frames and a dialog, with nothing else beside them."""
    windows = run.start("names")
    run.main_shown(windows)
    check_equal(window_roles(windows), [("frame", "Morvane快递")], "windows at start")
    check_controls(windows._part(0), MAIN_TITLE, "the title area")
    logo = [n.name for n in find_all(windows._part(0), "image")]
    check_equal(logo, ["Morvane快递"], "pictures of the title area")
    for tooltip, expected in PAGES.items():
        windows.open_page(tooltip)
        check_controls(windows.page(), expected, f"the page {tooltip}")

    number = "73100000002001"
    run.fake.set_steps(number, STEPS)
    windows.query(number, "中通")
    check_equal([n.name for n in find_all(windows.page(), "image")], ["特别关注"], "the heart")
    states = desktop.state_names(windows.watch_toggle())
    check("checked" not in states and "pressed" not in states, f"toggle at first: {states}")
    windows.click_watch_toggle()
    windows.answer_message("增加关注")
    states = desktop.state_names(windows.watch_toggle())
    check({"checked", "pressed"} <= states, f"the toggle after adding: {states}")
    windows.open_page(WATCH_PAGE)
    detail = windows.open_detail(windows.list_cell(number))
    check_controls(detail, DETAIL, "the detail window")
    check_equal(
        window_roles(windows), [("frame", "Morvane快递"), ("frame", "运单详情")], "windows"
    )
    windows.person.key("Escape")
    wait_until("Esc to close the detail", lambda: not windows.program.find_window("运单详情"), 5)

    windows.open_page(BATCH_PAGE)
    windows.person.click(find(windows.page(), "push button", "导 入"))
    box = wait_until("the import window", lambda: windows.program.find_window("导入运单"))
    check_controls(box, IMPORT, "the import window")
    check_equal(
        window_roles(windows), [("dialog", "导入运单"), ("frame", "Morvane快递")], "windows"
    )
    run.shot("import-for-screen-readers", windows)
    windows.person.key("Escape")
    wait_until("Esc to close the import", lambda: not windows.program.find_window("导入运单"), 5)


def keyboard_only(run):
    """Query, watch, import, a batch run, the detail window with 倒 序, and
    a channel change, all without the mouse."""
    windows = run.start("keyboard")
    run.main_shown(windows)
    main = windows.main
    person = windows.person
    person.focus_window("Morvane快递")

    number = "73100000002101"
    run.fake.set_steps(number, STEPS)
    key_page(windows, 2, SINGLE_PAGE)
    tab_to(windows, main, "text", "运单号")
    person.type(number)
    person.key("Return")
    wait_until("the query's caption", lambda: number in windows.summary(), 15)
    check_equal(windows.main_timeline(), STEPS, "timeline of the keyboard query")
    tab_to(windows, main, "push button", "特别关注")
    run.shot("keyboard-focus-on-toggle", windows)
    person.key("space")
    box = wait_until("the box 增加关注", windows.message_box, 10)
    check_equal(box.name, "增加关注", "box after Space on the toggle")
    person.key("Return")
    wait_until("the box to close", lambda: windows.message_box() is None, 5)
    person.focus_window("Morvane快递")  # where a window manager puts it back
    check_equal(windows.watch_caption(), "已关注", "toggle after Space")
    check_equal([r[2] for r in windows.program.watch_rows()], [number], "watched numbers")

    key_page(windows, 3, WATCH_PAGE)
    check_equal([r[3] for r in windows.list_rows()], [number], "watch list by Ctrl+3")

    numbers = ["73100000002102", "73100000002103"]
    for n in numbers:
        run.fake.set_steps(n, STEPS)
    key_page(windows, 1, BATCH_PAGE)
    tab_to(windows, main, "push button", "导 入")
    person.key("Return")
    dialog = wait_until("the import window", lambda: windows.program.find_window("导入运单"))
    wait_until("the box to have the focus", lambda: focused(dialog) is not None, 5)
    check_equal(focused(dialog).name, "运单号", "focus in the import window")
    person.type(numbers[0])
    person.key("Return")
    person.type(numbers[1])
    person.key("Tab")
    wait_until("Tab to leave the box", lambda: focused(dialog).name == "导 入", 5)
    person.key("Return")
    wait_until("the import window to close", lambda: not windows.program.find_window("导入运单"))
    person.focus_window("Morvane快递")
    wait_until("the imported rows", lambda: len(windows.list_rows()) == 2, 10)

    tab_to(windows, main, "push button", "查 询")
    person.key("Return")
    wait_until("the batch run to end", lambda: windows.run_finished("查 询"), 30)
    check_equal([r[2] for r in windows.list_rows()], ["中通", "中通"], "companies after the run")

    tab_to(windows, main, "tree", "批量查询列表")
    person.key("Down")
    person.key("Return")
    detail = wait_until("the detail window", lambda: windows.program.find_window("运单详情"), 10)
    check_equal(windows.detail_timeline(detail), STEPS, "detail by Enter on a row")
    tab_to(windows, detail, "push button", "倒 序")
    person.key("space")
    wait_until("the steps reversed", lambda: windows.detail_timeline(detail) == STEPS[::-1], 5)
    run.shot("keyboard-detail-reversed", windows)
    person.key("Return")
    wait_until("the steps newest first", lambda: windows.detail_timeline(detail) == STEPS, 5)
    person.key("Escape")
    wait_until("Esc to close the detail", lambda: not windows.program.find_window("运单详情"), 5)
    person.focus_window("Morvane快递")

    key_page(windows, 4, CHANNEL_PAGE)
    tab_to(windows, main, "check box", "查询通道 3")
    person.key("space")
    wait_until("channel 3 chosen", lambda: windows.channel_boxes() == [False, False, True], 5)
    run.shot("keyboard-channel-3", windows)
    person.key("ctrl+shift+Tab")  # left of 关于我们: 特别关注
    wait_until("Ctrl+Shift+Tab to the watch page", lambda: windows.page_shown(WATCH_PAGE), 5)
    person.key("ctrl+Tab", "ctrl+Tab", "ctrl+Tab")  # 关于我们, 更新信息, 批量查询
    wait_until("Ctrl+Tab round to the batch page", lambda: windows.page_shown(BATCH_PAGE), 5)
    third = "73100000002104"
    run.fake.set_steps(third, STEPS)
    mark = run.fake.mark()
    key_page(windows, 2, SINGLE_PAGE)
    edit = tab_to(windows, main, "text", "运单号")
    person.key("ctrl+a")
    person.type(third)
    wait_until("the number typed", lambda: desktop.text_of(edit) == third, 5)
    person.key("Return")
    wait_until("the channel-3 query's caption", lambda: third in windows.summary(), 15)
    run.fake.settle()
    hosts = {r.host for r in run.fake.requests_since(mark)}
    check_equal(hosts, {"www.baidu.com", "express.baidu.com"}, "hosts of the channel-3 query")


def droid_only(run):
    """With Droid Sans Fallback as the only CJK font every caption shows in
    full: the title reads Morvane快递 inside its label."""
    fonts = os.path.join(run.work, "droid-fonts.conf")
    with open(fonts, "w", encoding="utf-8") as f:
        f.write(
            '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
            '  <include ignore_missing="yes">/etc/fonts/conf.d</include>\n'
            "  <dir>/usr/share/fonts/truetype/droid</dir>\n"
            "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
            f"  <cachedir>{run.work}/font-cache</cachedir>\n</fontconfig>\n"
        )
    windows = run.start("droid", environment={"FONTCONFIG_FILE": fonts})
    run.main_shown(windows)
    title = find(windows._part(0), "label", "Morvane快递")
    x, _, width, _ = desktop.extents(title)
    check(width >= 87, f"the title label is {width} px wide, narrower than its 87")
    run.shot("droid-main", windows)
    number = "73100000002201"
    run.fake.set_steps(number, STEPS)
    windows.query(number, "中通")
    run.shot("droid-single-query", windows)
    check_equal(windows.main_timeline(), STEPS, "timeline with Droid Sans Fallback")
    for label in find_all(find_carrier(windows.page()), "label"):
        if label.name.startswith("2026"):
            _, _, width, _ = desktop.extents(label)
            check(width >= 189, f"the time {label.name!r} sits in {width} px, under its 189")
    windows.open_page(CHANNEL_PAGE)
    run.shot("droid-channel-page", windows)
