"""Reads the program's main window through AT-SPI, as a screen reader does.

Run by tests/a11y/read-main-window inside a session of its own with the
accessibility bus and a virtual display; starts the program given as the first
argument and ends it when done; with --tree it also prints every control
shown but the grid's cells. Prints what it read; exits 1 when a control is
shown without a name, when the grid does not read as a table of its records,
when a move in the grid or a lookup from the search box is not told, or when
a message box is not read as an alert with its text.
"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TITLE = "Телефонный справочник Тальминска 2006"
COLUMN_TITLES = ["Телефон", "Фамилия И О \\ Организация", "Адрес", "Дом", "Квартира"]
# Parts that only hold or frame others: a screen reader passes over them.
FRAMES = {"filler", "panel", "separator", "frame", "scroll pane", "viewport"}
# Parts whose name is the text they show: showing none, there is nothing to read.
SHOWS_TEXT = {"label", "table cell", "list item"}
XK_DOWN = 0xFF54
XK_END = 0xFF57
XK_RETURN = 0xFF0D
# A point of the main window's free area, from its client area's corner:
# between the first/last buttons and the search frame.
FREE_AREA = (150, 70)


def pump(seconds):
    """Lets the bus deliver events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(find, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        pump(0.2)
    sys.exit(f"{what}: not found within {seconds} s")


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def main_window():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        for window in children(app):
            if window.get_name() == TITLE:
                return window
    return None


def shown(node):
    return node.get_state_set().contains(Atspi.StateType.VISIBLE)


def describe(node):
    name = (node.get_name() or "").strip()
    return node.get_role_name() + (f" «{name}»" if name else "")


def unnamed_under(node, path, found, tree=False):
    if not shown(node):
        return
    role = node.get_role_name()
    here = f"{path} / {describe(node)}"
    if tree and role != "table cell":
        print("  " * here.count(" / "), describe(node))
    if not (node.get_name() or "").strip() and role not in FRAMES and role not in SHOWS_TEXT:
        found.append(here)
    for child in children(node):
        unnamed_under(child, here, found, tree)


def find(node, wanted):
    if wanted(node):
        return node
    for child in children(node):
        hit = find(child, wanted)
        if hit is not None:
            return hit
    return None


def every(node, role):
    if node.get_role_name() == role:
        yield node
    for child in children(node):
        yield from every(child, role)


class Told:
    """Keeps the cells the program says became focused or selected."""

    def __init__(self):
        self.events = []
        self.listener = Atspi.EventListener.new(self.heard)
        self.listener.register("object:state-changed:focused")
        self.listener.register("object:state-changed:selected")

    def heard(self, event):
        if event.detail1 and event.source.get_role_name() == "table cell":
            self.events.append((event.type.rsplit(":", 1)[-1], event.source.get_name()))

    def cells(self, change):
        return [name for kind, name in self.events if kind == change]


def check_grid(window, problems):
    grid = find(window, lambda n: n.get_role_name() == "table")
    if grid is None:
        problems.append("the grid is not read as a table")
        return
    rows = Atspi.Table.get_n_rows(grid)
    columns = Atspi.Table.get_n_columns(grid)
    titles = [Atspi.Table.get_column_header(grid, c).get_name() for c in range(columns)]
    print(f"grid: {describe(grid)}, {rows} rows, {columns} columns; {grid.get_description()}")
    print("  column headers:", " | ".join(titles))
    if titles != COLUMN_TITLES:
        problems.append(f"column headers read {titles}")
    if rows == 0:
        problems.append("the grid shows no rows")
        return
    for r in range(min(rows, 3)):
        print("  row", r, ":", " | ".join(Atspi.Table.get_accessible_at(grid, r, c).get_name() for c in range(columns)))
    number = Atspi.Table.get_accessible_at(grid, 0, 0).get_name()  # the first record's, looked up below
    if "Записей: 40" not in (grid.get_description() or ""):
        problems.append("the grid does not tell how many records there are")

    def current():
        selected = Atspi.Table.get_selected_rows(grid)
        if len(selected) != 1:
            return None
        return Atspi.Table.get_accessible_at(grid, selected[0], 0).get_name()

    told = Told()
    Atspi.Component.grab_focus(grid)
    pump(1)
    for key in (XK_DOWN, XK_DOWN, XK_END):
        before = current()
        told.events.clear()
        Atspi.generate_keyboard_event(key, None, Atspi.KeySynthType.SYM)
        pump(1)
        after = current()
        cells = told.cells("focused")
        print(f"  key {key:#x}: current {before} -> {after}; told {cells}")
        if after is None or after == before:
            problems.append(f"key {key:#x} did not move the selected row ({before} -> {after})")
        elif not cells or cells[-1] != after:
            problems.append(f"key {key:#x}: the new current record {after} was not told (told {cells})")

    # Typing a number into the search box looks it up: the focus stays in
    # the box, and the record found is told as selected.
    search = find(window, lambda n: n.get_role_name() == "text" and n.get_name() == "Поиск")
    Atspi.Component.grab_focus(search)
    pump(1)
    before = current()
    told.events.clear()
    for digit in number:
        Atspi.generate_keyboard_event(ord(digit), None, Atspi.KeySynthType.SYM)
    pump(1)
    after = current()
    cells = told.cells("selected")
    print(f"  {number} typed into the search box: current {before} -> {after}; told {cells}")
    if after != number:
        problems.append(f"typing {number} into the search box did not find it ({before} -> {after})")
    elif not cells or cells[-1] != after:
        problems.append(f"the record the search found, {after}, was not told (told {cells})")


def check_message_box(window, problems):
    """A double click on the free area shows a message box: it must be read as an alert with its text."""
    app = window.get_parent()
    client = find(window, lambda n: n.get_role_name() == "filler")
    corner = Atspi.Component.get_extents(client, Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(corner.x + FREE_AREA[0], corner.y + FREE_AREA[1], "b1d")
    end = time.monotonic() + 10
    alert = None
    while alert is None and time.monotonic() < end:
        pump(0.2)
        alert = next((w for w in children(app) if w.get_role_name() == "alert" and shown(w)), None)
    if alert is None:
        problems.append("the message box was not read as an alert")
        return
    texts = [label.get_name() for label in every(alert, "label")]
    print(f"message box: {describe(alert)}; description «{alert.get_description()}»; labels {texts}")
    if alert.get_description() != "Не балуйся..." or "Не балуйся..." not in texts:
        problems.append("the message box's text is not read")
    unnamed = []
    unnamed_under(alert, "", unnamed)
    problems += [f"unnamed in the message box: {path}" for path in unnamed]
    Atspi.generate_keyboard_event(XK_RETURN, None, Atspi.KeySynthType.SYM)
    pump(1)


def main():
    program = subprocess.Popen([sys.argv[1]])
    try:
        window = wait_for(main_window, 60, "the main window on the accessibility bus")
        pump(1)
        problems = []
        unnamed = []
        unnamed_under(window, "", unnamed, "--tree" in sys.argv)
        print(f"main window: {describe(window)}")
        for path in unnamed:
            print("  unnamed:", path)
        problems += [f"unnamed: {path}" for path in unnamed]
        check_grid(window, problems)
        check_message_box(window, problems)
    finally:
        program.terminate()
        program.wait(30)
    if problems:
        print(f"{len(problems)} problem(s):", *problems, sep="\n  ")
        return 1
    print("every control is named; the grid reads and tells its moves; the message box is an alert")
    return 0


if __name__ == "__main__":
    sys.exit(main())
