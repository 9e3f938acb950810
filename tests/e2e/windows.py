"""What a person finds in the program's windows, and how they use them:
the page icons by their tooltips, buttons and labels by their texts, the
status bar, the timelines, the lists and the message boxes."""

import time

import desktop
from desktop import Failure, check, check_equal, find, find_all, wait_until

# Tooltips of the page icons in the title area.
BATCH_PAGE, SINGLE_PAGE, WATCH_PAGE, UPDATE_PAGE, CHANNEL_PAGE = (
    "批量查询",
    "运单详情",
    "特别关注",
    "更新信息",
    "关于我们",
)
# A control that only the page shows, to tell that the page is up.
PAGE_MARK = {
    BATCH_PAGE: ("push button", "清 空"),
    SINGLE_PAGE: ("push button", "查快递"),
    WATCH_PAGE: ("push button", "一 键 追 踪"),
    CHANNEL_PAGE: ("label", "通道1"),
}
WATCH_CAPTIONS = ("特别关注", "已关注")
# How the watch toggle is read: a button that is pressed or not.
TOGGLE_ROLES = ("toggle button", "push button")


class Windows:
    """The windows of one running program, used by one person."""

    def __init__(self, program, person):
        self.program = program
        self.person = person
        self._parts = None

    @property
    def main(self):
        return self.program.window

    def _part(self, index):
        """Returns the title area (0), the page container (1) or the status
        bar (2) of the main window; they stay for the window's life."""
        if self._parts is None:
            self._parts = [child for child in desktop.children(self.main) if child is not None]
            roles = [part.getRoleName() for part in self._parts]
            check_equal(roles, ["label", "layered pane", "filler"], "parts of the main window")
        return self._parts[index]

    def page(self):
        """Returns the page shown in the main window."""
        shown = [p for p in desktop.children(self._part(1)) if p and desktop.is_showing(p)]
        check(len(shown) == 1, f"the main window shows {len(shown)} pages at once")
        return shown[0]

    # Pages and channels ------------------------------------------------

    def open_page(self, tooltip):
        self.person.click(find(self._part(0), "push button", tooltip))
        if tooltip in PAGE_MARK:
            wait_until(f"the page {tooltip}", lambda: self.page_shown(tooltip))

    def open_page_by_action(self, tooltip):
        """Presses a page icon through its accessible action."""
        find(self._part(0), "push button", tooltip).queryAction().doAction(0)
        wait_until(f"the page {tooltip}", lambda: self.page_shown(tooltip))

    def page_shown(self, tooltip):
        role, name = PAGE_MARK[tooltip]
        return bool(find_all(self.page(), role, name))

    def channel_boxes(self):
        """Returns the checked state of the three channel buttons."""
        boxes = find_all(self.page(), "check box")
        check(len(boxes) == 3, f"the channel page shows {len(boxes)} channel buttons, not 3")
        return ["checked" in desktop.state_names(b) for b in boxes]

    def choose_channel(self, n):
        """Picks channel n by its label on the channel page, as the page's
        hint suggests; checks that only its button is checked then."""
        self.open_page(CHANNEL_PAGE)
        self.person.click(find(self.page(), "label", f"通道{n}"))
        wait_until(
            f"only channel button {n} checked",
            lambda: self.channel_boxes() == [i + 1 == n for i in range(3)],
            5,
        )

    # Single query ------------------------------------------------------

    def type_number(self, number):
        edit = find(self.page(), "text")
        self.person.replace_text(edit, number)
        wait_until(f"{number!r} in the waybill box", lambda: desktop.text_of(edit) == number, 5)

    def start_query(self, number):
        """Types the number on the single-query page and presses 查快递."""
        self.open_page(SINGLE_PAGE)
        self.type_number(number)
        self.person.click(find(self.page(), "push button", "查快递"))

    def summary(self):
        """Returns the caption under the waybill box."""
        page = self.page()
        button = find(page, "push button", "查快递")
        siblings = desktop.children(page)
        return siblings[siblings.index(button) + 1].name

    def query(self, number, company):
        """Runs a single query that should succeed; returns the timeline."""
        self.start_query(number)
        expected = f"运单号：{number} / 快递公司：{company}"
        wait_until(f"the caption {expected!r}", lambda: self.summary() == expected, 15)
        return self.main_timeline()

    def watch_toggle(self):
        """Returns the watch toggle 特别关注 beside the timeline."""
        toggles = [
            n for n in find_all(self.page(), name="特别关注") if n.getRoleName() in TOGGLE_ROLES
        ]
        check(len(toggles) == 1, f"the page shows {len(toggles)} watch toggles")
        return toggles[0]

    def watch_caption(self):
        """Returns the toggle's caption as its pressed state tells it."""
        pressed = "checked" in desktop.state_names(self.watch_toggle())
        return WATCH_CAPTIONS[1] if pressed else WATCH_CAPTIONS[0]

    def click_watch_toggle(self):
        self.person.click(self.watch_toggle())

    # Timelines ---------------------------------------------------------

    def main_timeline(self):
        return timeline_rows(find_carrier(self.page()), exclude=WATCH_CAPTIONS)

    # Batch list and runs -----------------------------------------------

    def import_numbers(self, numbers, shot=None):
        """Types the numbers one per line into the import window and
        presses its 导 入."""
        self.open_page(BATCH_PAGE)
        self.person.click(find(self.page(), "push button", "导 入"))
        window = wait_until("the import window", lambda: self.program.find_window("导入运单"))
        check_equal(self.status_panes()[1], "等待导入", "status while the import window is open")
        edit = find(window, "text")
        self.person.click(edit)
        for i, number in enumerate(numbers):
            if i:
                self.person.key("Return")
            self.person.type(number)
        wait_until(
            "the numbers in the import window",
            lambda: desktop.text_of(edit).split("\n") == list(numbers),
            10,
        )
        if shot:
            self.person.move_away()
            self.person.screenshot(shot, *self.visible_windows())
        self.person.click(find(window, "push button", "导 入"))
        wait_until(
            "the import window to close", lambda: self.program.find_window("导入运单") is None, 5
        )

    def drop_files(self, helper, paths, landed):
        """Drags the files onto the batch list, as from a file manager, and
        drops them in the middle of its rows; landed() waits for what the
        drop does."""
        self.open_page(BATCH_PAGE)
        x, y, width, height = desktop.extents(find(self.page(), "tree"))
        self.person.drag_files(helper, paths, x + width // 2, y + height // 2, landed)

    def run_and_wait(self, button, timeout):
        """Presses the run button; waits until the run is over (status
        "工作完成 ", button enabled again)."""
        self.person.click(find(self.page(), "push button", button))
        wait_until(
            f"{button} to start",
            lambda: self.status_panes()[1] == "开始工作" or self.run_finished(button),
            5,
        )
        wait_until(f"the run of {button} to end", lambda: self.run_finished(button), timeout)

    def run_finished(self, button):
        enabled = "enabled" in desktop.state_names(find(self.page(), "push button", button))
        return enabled and self.status_panes()[1] == "工作完成 "

    def counters(self):
        """Returns the status bar values: position, 已签收, 派送中, 运输中,
        异常件, 待揽收."""
        panes = self.status_panes()
        return [panes[i] for i in (5, 7, 9, 11, 13, 15)]

    # Detail window -----------------------------------------------------

    def open_detail(self, row_cell):
        """Double-clicks a list row (one of its cells); returns the detail
        window once shown."""
        self.person.double_click(row_cell)
        return wait_until("the detail window", lambda: self.program.find_window("运单详情"), 10)

    def detail_summary(self, window):
        labels = [n.name for n in shown_labels(window) if n.name]
        check(labels, "the detail window shows no summary")
        return labels[0]

    def detail_timeline(self, window):
        return timeline_rows(find_carrier(window))

    def double_click_below_rows(self, tree=None):
        """Double-clicks the empty part of a list, below its rows."""
        tree = tree or find(self.page(), "tree")
        x, y, width, height = desktop.extents(tree)
        self.person.double_click_at(x + width // 2, y + height - 20)

    def list_cell(self, text, tree=None):
        """Returns the shown cell of the list that holds the text."""
        tree = tree or find(self.page(), "tree")
        return find(tree, "table cell", text)

    # Status bar and lists ----------------------------------------------

    def status_panes(self):
        """Returns the sixteen status bar texts."""
        return [label.name for label in desktop.children(self._part(2))]

    def click_status_pane(self, index):
        """Clicks pane `index` (from 0) of the status bar."""
        self.person.click(desktop.children(self._part(2))[index])

    def choose_filter(self, name):
        """Chooses `name` in the 筛选 box above the list shown (the page's one
        combo box; on Linux Qt reads it by its choice, its label 筛选 being
        its relation)."""
        self.person.click(find(self.page(), "combo box"))

        def choice():
            for window in desktop.top_windows(self.program.running_app()):
                for item in find_all(window, name=name):
                    if item.getRoleName() in ("list item", "menu item", "table cell"):
                        return item
            return None

        self.person.click(wait_until(f"the choice {name}", choice, 5))

    def shown_count(self):
        """Returns the words beside 筛选: "显示 N / M"."""
        labels = [n.name for n in shown_labels(self.page()) if n.name.startswith("显示 ")]
        return labels[0] if labels else None

    def list_rows(self, tree=None):
        """Returns the rows of the list shown (the only one on a page), as
        lists of cell texts."""
        tree = tree or find(self.page(), "tree")
        headers = len(find_all(tree, "table column header", showing_only=False))
        cells = [c.name for c in find_all(tree, "table cell", showing_only=False)]
        return [cells[i : i + headers] for i in range(0, len(cells), headers)]

    def choose_from_menu(self, cell, place):
        """Selects a list row by a cell, opens the list's menu on it and
        chooses the entry at `place` (from 1, among the enabled entries) by
        the keys, as a keyboard user does: Qt keeps its menus out of the
        application's windows on the accessibility bus, so they cannot be
        found there by name."""
        self.person.click(cell)
        self.person.right_click(cell)
        time.sleep(0.5)
        self.person.key(*(["Down"] * place), "Return")

    # 统计 --------------------------------------------------------------

    def open_statistics(self, cell):
        """Chooses 统计… in the menu of the list that holds the cell (after
        复制单号, 复制全部, 导出 CSV… and 导出 Excel…); returns the window 统计
        once shown."""
        self.choose_from_menu(cell, 5)
        return wait_until("the window 统计", lambda: self.program.find_window("统计"), 10)

    def statistics_title(self, window):
        """Returns the words after 统计 in its title strip: "批量查询 · 4 件"."""
        labels = [n.name for n in find_all(window, "label") if n.name and n.name != "统计"]
        check(labels, "the window 统计 names no list")
        return labels[0]

    def statistics_rows(self, window):
        """Returns the rows of the table 按快递公司, 合计 last."""
        return self.list_rows(find(window, "tree", "按快递公司"))

    # Message boxes -----------------------------------------------------

    def message_box(self):
        """Returns the message box shown; None when there is none."""
        for window in desktop.top_windows(self.program.running_app()):
            if window.getRoleName() == "alert":
                return window
        return None

    def answer_message(self, title, text=None, timeout=10.0, shot=None):
        """Waits for a message box with this title (and text), screenshots
        it when asked, and presses its one button; returns its text."""
        box = wait_until(f"a message box {title!r}", self.message_box, timeout)
        labels = [label.name for label in find_all(box, "label") if label.name]
        shown = labels[0] if labels else ""
        if box.name != title or (text is not None and shown != text):
            raise Failure(f"expected the box {title!r}: {text!r}, saw {box.name!r}: {shown!r}")
        if shot:
            self.person.screenshot(shot, *self.visible_windows())
        buttons = find_all(box, "push button")
        check(len(buttons) == 1, f"the box {title!r} shows {len(buttons)} buttons, not one")
        self.person.click(buttons[0])
        wait_until("the message box to close", lambda: self.message_box() is None, 5)
        return shown

    def check_no_message(self, within=1.0):
        time.sleep(within)
        box = self.message_box()
        if box is not None:
            texts = [label.name for label in find_all(box, "label") if label.name]
            raise Failure(f"unexpected message box {box.name!r}: {texts}")

    def visible_windows(self):
        return desktop.top_windows(self.program.running_app())


def shown_labels(node):
    """Returns the labels shown directly in node."""
    return [
        child
        for child in desktop.children(node)
        if child is not None and child.getRoleName() == "label" and desktop.is_showing(child)
    ]


def find_carrier(page):
    """Returns the panel that carries a timeline's labels (and, on the
    single-query page, the watch toggle, which is there without rows)."""
    for panel in find_all(page, "filler"):
        shown = [c for c in desktop.children(panel) if c is not None and desktop.is_showing(c)]
        if shown_labels(panel) or any(c.name in WATCH_CAPTIONS for c in shown):
            return panel
    raise Failure("the window shows no timeline")


def timeline_rows(carrier, exclude=()):
    """Returns the (time, context) rows of a timeline: its labels in
    reading order, each time label above its context."""
    labels = [label for label in shown_labels(carrier) if label.name not in exclude]
    placed = [(desktop.extents(label), label.name) for label in labels]
    placed.sort(key=lambda item: (item[0][1], item[0][0]))
    check(len(placed) % 2 == 0, f"the timeline holds an odd number of labels: {placed}")
    rows = []
    for (time_box, time_text), (context_box, context_text) in zip(placed[::2], placed[1::2]):
        check(
            time_box[0] == context_box[0] and time_box[1] < context_box[1],
            f"timeline labels out of place: {time_text!r} {time_box}, "
            f"{context_text!r} {context_box}",
        )
        rows.append((time_text, context_text))
    return rows
