#!/usr/bin/python3
# The real program as a screen reader meets it: over the AT-SPI
# accessibility bus, read with pyatspi, in a session that tests/atspi-session
# sets up. What the table tells is held against a screenshot of the real
# window; keys go in through xdotool.
#
#   test_atspi.py PROGRAM CASE
#
# Runs with Debian's /usr/bin/python3, which has pyatspi.
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

COLUMNS, ROWS = 80, 24
BUTTONS = ["Nächster Zeittakt", "Start", "Stopp", "leer", "Zufall"]
KEYS = ["Alt+N", "Alt+S", "Alt+P", "Alt+L", "Alt+Z"]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(condition, seconds=10.0, what="the condition"):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        pump(0.05)
    raise Failure(f"timed out waiting for {what}")


def pump(seconds):
    """Lets the default main context deliver what came in, for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.005)
    while context.iteration(False):
        pass


class Program:
    def __init__(self, path):
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            check(self.process.poll() is None, f"tavik ended with status {self.process.returncode}")
            for app in desktop:
                if app is not None and app.name == "tavik" and app.childCount > 0:
                    return app
            return None

        # On a machine that others share, the X server of a session now and
        # then refuses the program's first connection; that is no fault of
        # the program's, and a second start tells.
        for attempt in (1, 2):
            self.process = subprocess.Popen([path])
            try:
                self.app = wait_for(application, 60, "tavik on the accessibility bus")
                break
            except Failure:
                if attempt == 2 or self.process.poll() != 1:
                    raise
                print("tavik could not open the display; starting it again", flush=True)
        self.frame = self.app[0]
        self.table = next(c for c in self.frame if c.getRole() == pyatspi.ROLE_TABLE)
        self.buttons = {b.name: b for b in self.descendants(self.frame) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        self.window_id = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^tavik$"],
            check=True, capture_output=True, text=True).stdout.split()[0]

    def close(self):
        self.process.terminate()
        self.process.wait(10)

    @staticmethod
    def descendants(obj):
        for child in obj:
            yield child
            if child.getRole() != pyatspi.ROLE_TABLE:
                yield from Program.descendants(child)

    def press(self, caption):
        # Qt shows a pressed button for a moment before it clicks, as it
        # does for a mnemonic; the click has come once the button is up.
        button = self.buttons[caption]
        button.queryAction().doAction(0)
        wait_for(lambda: not button.getState().contains(pyatspi.STATE_PRESSED), what=f"{caption} to click")
        pump(0.05)

    def cell(self, col, row):
        return self.table.queryTable().getAccessibleAt(row, col)

    def field(self):
        """The names of all cells, row by row."""
        table = self.table.queryTable()
        return [[table.getAccessibleAt(r, c).name for c in range(COLUMNS)] for r in range(ROWS)]

    def focus_window(self):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window_id], check=True)
        pump(0.2)

    @staticmethod
    def key(name):
        subprocess.run(["xdotool", "key", name], check=True)


def screenshot():
    """The screen as rows of (r, g, b), from ImageMagick's plain PPM."""
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                          check=True, capture_output=True).stdout
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    check(fields[0] == b"P6" and fields[3] == b"255", "a binary PPM of 8 bits")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return lambda x, y: tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])


def shown_state(pixel, cell):
    """What the screen shows a cell to be, from its extents: each of its
    pixels but the grid lines along its right and bottom edge."""
    x, y, w, h = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check((w, h) == (10, 20), f"a cell is 10 x 20 pixels, not {w} x {h}")
    colours = {pixel(x + dx, y + dy) for dx in range(w - 1) for dy in range(h - 1)}
    check(len(colours) == 1, f"a cell of one colour, not {colours}")
    colour = colours.pop()
    check(colour in ((0, 0, 0), (255, 255, 255)), f"black or white, not {colour}")
    return "lebendig" if colour == (0, 0, 0) else "tot"


# The cases.

def window_and_buttons(p):
    check(p.app.childCount == 1, "one window")
    check(p.frame.getRole() == pyatspi.ROLE_FRAME, f"the window is a frame, not a {p.frame.getRoleName()}")
    check(p.frame.name == "tavik", f"the window is named tavik, not {p.frame.name!r}")
    # No second window-like level below it: a screen reader would take it
    # for the window and drop the focus events from inside it.
    window_like = {pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_DIALOG}
    inner = [d for d in Program.descendants(p.frame) if d.getRole() in window_like]
    check(not inner, f"nothing window-like inside the window: {[d.getRoleName() for d in inner]}")
    check(sorted(p.buttons) == sorted(BUTTONS), f"the five buttons, not {sorted(p.buttons)}")
    for caption, key in zip(BUTTONS, KEYS):
        button = p.buttons[caption]
        action = button.queryAction()
        check(action.nActions >= 1 and action.getName(0) == "Press",
              f"{caption}: a press action, not {[action.getName(i) for i in range(action.nActions)]}")
        check(key in action.getKeyBinding(0), f"{caption}: {key} in {action.getKeyBinding(0)!r}")
        check(button.getState().contains(pyatspi.STATE_FOCUSABLE), f"{caption} takes the focus")
    # Pressing through the bus does what a click does.
    p.press("Stopp")
    p.press("Zufall")
    alive = sum(row.count("lebendig") for row in p.field())
    check(700 < alive < 1220, f"Zufall fills about half the field, not {alive} cells")
    p.press("leer")
    alive = sum(row.count("lebendig") for row in p.field())
    check(alive == 0, f"leer empties the field, not {alive} cells left")


def table_size(p):
    check(p.table.name == "Feld", f"the table is named Feld, not {p.table.name!r}")
    table = p.table.queryTable()
    check((table.nRows, table.nColumns) == (ROWS, COLUMNS), f"24 x 80, not {table.nRows} x {table.nColumns}")
    check(p.table.childCount == ROWS * COLUMNS, f"1920 cells, not {p.table.childCount}")
    for col, row in [(0, 0), (79, 0), (0, 23), (79, 23), (37, 11)]:
        cell = table.getAccessibleAt(row, col)
        check(cell.getRole() == pyatspi.ROLE_TABLE_CELL, f"({col}, {row}) is a table cell")
        index = cell.getIndexInParent()
        check(index == table.getIndexAt(row, col) == row * COLUMNS + col, f"({col}, {row}): index {index}")
        check((table.getRowAtIndex(index), table.getColumnAtIndex(index)) == (row, col),
              f"({col}, {row}): row and column from its index")
        check(cell.name in ("lebendig", "tot"), f"({col}, {row}) is named {cell.name!r}")
    check("von 1920 Zellen lebendig" in p.table.description, f"description {p.table.description!r}")
    # A screen reader keeps an object's attributes only where there are
    # some (Orca asks an object without any again each time); Qt passes
    # them on from Qt 6.8, and Qt 6.4 answers with none.
    qt = tuple(int(part) for part in os.environ["TAVIK_QT_VERSION"].split(".")[:2])
    expected = ["class:tavik"] if qt >= (6, 8) else []
    for what, obj in [("the window", p.frame), ("the table", p.table), ("a cell", table.getAccessibleAt(11, 37))]:
        attributes = obj.getAttributes()
        check(attributes == expected, f"{what} has the attributes {attributes}, not {expected}")


def cells_match_the_screen(p):
    p.press("Stopp")
    p.press("Zufall")
    first = p.field()
    pixel = screenshot()
    for row in range(ROWS):
        for col in range(COLUMNS):
            shown = shown_state(pixel, p.cell(col, row))
            check(first[row][col] == shown, f"({col}, {row}) is named {first[row][col]} but shown {shown}")
    # Reading changed nothing: the same names again, the same picture.
    check(p.field() == first, "a second reading gives the same field")
    again = screenshot()
    for row in range(ROWS):
        for col in range(COLUMNS):
            check(shown_state(again, p.cell(col, row)) == first[row][col], f"({col}, {row}) still shown so")


def reading_stays_current(p):
    """A client that keeps what it has read of each cell, as libatspi does
    for names unless told not to (Orca 43 tells it not to). After Zufall,
    after a run of ticks and after leer, what it reads of the table is the
    field the screen shows: the changes reach it as events about the cells
    it read, no more than twice a second, and a still field, running or
    not, sends none."""
    p.app.set_cache_mask(Atspi.Cache.NAME)
    changes = []

    def on_name(event):
        if event.source.getRole() == pyatspi.ROLE_TABLE_CELL:
            changes.append(time.monotonic())

    def run():
        p.press("Start")
        pump(1.5)
        p.press("Stopp")

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    p.press("Stopp")
    for what, act in [("Zufall", lambda: p.press("Zufall")), ("ticks", run), ("leer", lambda: p.press("leer"))]:
        p.press("Zufall")
        pump(0.7)
        before = p.field()
        del changes[:]
        act()
        pump(0.7)  # the last change goes out
        read = p.field()
        check(read != before, f"{what} changed the field")
        pixel = screenshot()
        stale = [(col, row) for row in range(ROWS) for col in range(COLUMNS)
                 if read[row][col] != shown_state(pixel, p.cell(col, row))]
        check(not stale, f"after {what}, {len(stale)} cells read otherwise than shown, as {stale[:3]}")
        # The changes came in sendings of their own, half a second apart.
        starts = [t for i, t in enumerate(changes) if i == 0 or t - changes[i - 1] > 0.2]
        gaps = [round(b - a, 2) for a, b in zip(starts, starts[1:])]
        check(all(g >= 0.4 for g in gaps), f"{what}: sendings {gaps} s apart")
    for still in ("stopped", "running"):
        if still == "running":
            p.press("Start")
        pump(0.7)
        del changes[:]
        pump(1.5)
        check(not changes, f"a still field, {still}, sent {len(changes)} changes")
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")


def cell_action(p):
    p.press("Stopp")
    p.press("Zufall")
    p.focus_window()
    cell = p.cell(17, 9)
    action = cell.queryAction()
    check(action.nActions == 1, f"one action, not {action.nActions}")
    check(action.getName(0) == "Press", f"a press action, not {action.getName(0)!r}")
    before = cell.name
    action.doAction(0)
    pump(0.2)
    after = cell.name
    check(after != before, f"the press inverts the cell: {before} -> {after}")
    check(shown_state(screenshot(), cell) == after, "the screen shows the inverted cell")
    others = p.field()
    action.doAction(0)
    pump(0.2)
    check(cell.name == before, "a second press inverts it back")
    others[9][17] = before
    check(p.field() == others, "no other cell changed")


def focus_follows_keys(p):
    p.press("Stopp")
    p.press("Zufall")
    p.focus_window()
    focused = []  # what took the focus: (index in the table, name) of a cell, (role, name) of the rest

    def on_focus(event):
        if event.detail1 != 1:
            return
        source = event.source
        if source.getRole() == pyatspi.ROLE_TABLE_CELL:
            focused.append((source.getIndexInParent(), source.name))
        else:
            focused.append((source.getRole(), source.name))

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pump(0.3)
    # Tab through the buttons into the grid: its current cell, the top left
    # one, is announced last and is left as it was.
    first = p.cell(0, 0).name
    for _ in range(8):
        p.key("Tab")
        pump(0.2)
        if focused and type(focused[-1][0]) is int:  # a cell's index, not a role
            break
    check(focused and focused[-1] == (0, first), f"Tab into the grid announces the top left cell: {focused}")
    # By the role, not its name, which AT-SPI 2.50 (Debian 13) renamed from
    # "push button" to "button".
    check(any(f == (pyatspi.ROLE_PUSH_BUTTON, "Zufall") for f in focused),
          f"the buttons had the focus on the way: {focused}")

    col, row = 0, 0
    moves = [("Right", 1, 0), ("Right", 1, 0), ("Down", 0, 1), ("Down", 0, 1), ("Left", -1, 0),
             ("Up", 0, -1), ("Up", 0, -1), ("Up", 0, -1), ("End", None, 0), ("ctrl+Home", None, None),
             ("ctrl+End", None, None), ("Page_Up", 0, None), ("Home", None, 0)]
    for key, dc, dr in moves:
        if key == "End":
            col = COLUMNS - 1
        elif key == "Home":
            col = 0
        elif key == "ctrl+Home":
            col, row = 0, 0
        elif key == "ctrl+End":
            col, row = COLUMNS - 1, ROWS - 1
        elif key == "Page_Up":
            row = 0
        else:
            col = min(max(col + dc, 0), COLUMNS - 1)
            row = min(max(row + dr, 0), ROWS - 1)
        before = p.cell(col, row).name
        del focused[:]
        p.key(key)
        wait_for(lambda: focused, 5, f"a focus event after {key}")
        pump(0.1)
        expected = "tot" if before == "lebendig" else "lebendig"
        check(focused[-1] == (row * COLUMNS + col, expected),
              f"{key}: the focus on ({col}, {row}), now {expected}; got {focused}")
        check(p.cell(col, row).getState().contains(pyatspi.STATE_FOCUSED), f"{key}: the cell is focused")
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")


def navigation_keys(p):
    """Modified and keypad navigation keys: where each one takes the
    current cell, and whether it inverts the cell it lands on. Shift only
    moves; the keypad's keys (Num Lock off) do what the plain ones do. A
    move to another row, which a screen reader reads whole, has its cell
    said first, ahead of the focus; so has a move against an edge that
    inverts the cell again."""
    p.press("Stopp")
    p.press("Zufall")
    p.focus_window()
    focused = []
    # What is said and where the focus goes, in the order they come.
    said, stop = notifications(p.app)

    def on_focus(event):
        if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_TABLE_CELL:
            focused.append((event.source.getIndexInParent(), event.source.name))
            said.append("(focus)")

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    for _ in range(8):
        p.key("Tab")
        pump(0.2)
        if focused:
            break
    check(focused and focused[-1][0] == 0, f"Tab into the grid: {focused}")
    last = ROWS - 1
    # key, the cell it goes to (column, row), whether it inverts that cell
    rows = [
        ("shift+Right", (1, 0), False),
        ("shift+Down", (1, 1), False),
        ("shift+Left", (0, 1), False),
        ("shift+Left", (0, 1), False),  # against the edge
        ("shift+Up", (0, 0), False),
        ("shift+End", (COLUMNS - 1, 0), False),
        ("shift+Home", (0, 0), False),
        ("ctrl+shift+End", (COLUMNS - 1, last), False),
        ("ctrl+shift+Home", (0, 0), False),
        ("shift+Page_Down", (0, last), False),
        ("shift+Page_Up", (0, 0), False),
        ("alt+shift+Right", (1, 0), False),  # Orca's table keys, where they reach the grid
        ("alt+shift+Down", (1, 1), False),
        ("KP_Right", (2, 1), True),
        ("KP_Down", (2, 2), True),
        ("KP_Home", (0, 2), True),
        ("KP_End", (COLUMNS - 1, 2), True),
        ("ctrl+KP_Home", (0, 0), True),
        ("KP_Page_Down", (0, last), True),
        ("KP_Left", (0, last), True),  # against the edge: the same cell again
        ("Left", (0, last), True),
    ]
    at = (0, 0)
    for key, (col, row), inverts in rows:
        before = p.field()
        del focused[:]
        del said[:]
        p.key(key)
        wait_for(lambda: focused, 5, f"a focus event after {key}")
        pump(0.1)
        after = p.field()
        expected = [list(r) for r in before]
        if inverts:
            expected[row][col] = "tot" if before[row][col] == "lebendig" else "lebendig"
        check(after == expected, f"{key}: {'only' if inverts else 'not even'} ({col}, {row}) inverted")
        check(focused[-1] == (row * COLUMNS + col, after[row][col]),
              f"{key}: the focus on ({col}, {row}), {after[row][col]}; got {focused}")
        ahead = row != at[1] or (inverts and (col, row) == at)
        check(said == ([after[row][col]] if ahead else []) + ["(focus)"],
              f"{key}: {'the cell said, then' if ahead else 'nothing said before'} the focus; got {said}")
        at = (col, row)
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    stop()


def notifications(obj):
    """What obj says to the screen reader, as it comes: the name of each
    notification that starts to show (Qt 6.4 has nothing else) and the text
    of each announcement (Qt 6.8 sends those)."""
    shown = []

    def on_showing(event):
        if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            shown.append(event.source.name)

    def on_announcement(event):
        shown.append(str(event.any_data))

    listeners = [(on_showing, "object:state-changed:showing"), (on_announcement, "object:announcement")]
    for listener, kind in listeners:
        pyatspi.Registry.registerEventListener(listener, kind)

    def stop():
        for listener, kind in listeners:
            pyatspi.Registry.deregisterEventListener(listener, kind)

    return shown, stop


def commands_are_announced(p):
    """Every command says what it did, by click (the button's action), by
    its Alt key, and by Space on the button; a move against the grid's edge
    says what the cell holds now; copy, undo and redo say what they did."""
    p.focus_window()
    shown, stop = notifications(p.app)
    alive = r"\d+ von 1920 Zellen lebendig"
    expected = {"Nächster Zeittakt": "Nächster Zeittakt: " + alive, "Start": "Animation läuft",
                "Stopp": "angehalten", "leer": "leer: " + alive, "Zufall": "Zufall: " + alive}
    import re

    def heard(caption, how, act):
        del shown[:]
        act()
        wait_for(lambda: shown, 5, f"a notification after {caption} by {how}")
        pump(0.1)
        check(len(shown) == 1 and re.fullmatch(expected[caption], shown[0]),
              f"{caption} by {how}: {shown}")
        return shown[0]

    for caption, key in zip(BUTTONS, KEYS):
        heard(caption, "click", lambda: p.press(caption))
        heard(caption, key, lambda: p.key(key.lower()))
    p.press("Stopp")
    said = heard("Zufall", "click", lambda: p.press("Zufall"))
    count = sum(row.count("lebendig") for row in p.field())
    check(said == f"Zufall: {count} von 1920 Zellen lebendig", f"{said!r} for {count} live cells")
    heard("leer", "click", lambda: p.press("leer"))
    check(shown[0] == "leer: 0 von 1920 Zellen lebendig", shown[0])
    # Space on a focused button.
    for _ in range(8):
        if p.buttons["Start"].getState().contains(pyatspi.STATE_FOCUSED):
            break
        p.key("Tab")
        pump(0.2)
    heard("Start", "Space", lambda: p.key("space"))
    # Against the edge.
    p.press("Stopp")
    while not p.cell(0, 0).getState().contains(pyatspi.STATE_FOCUSED):
        p.key("Tab")
        pump(0.2)
    del shown[:]
    p.key("Left")
    wait_for(lambda: shown, 5, "a notification after Left in column 1")
    check(shown == [p.cell(0, 0).name], f"Left in column 1 says {shown}, the cell is {p.cell(0, 0).name}")
    # The commands on patterns and undo, by their keys on the grid.
    for caption, key, said in [("Kopieren", "ctrl+c", "Kopiert: " + alive),
                               ("Rückgängig", "ctrl+z", "Rückgängig: " + alive),
                               ("Wiederholen", "ctrl+shift+z", "Wiederholt: " + alive)]:
        expected[caption] = said
        heard(caption, key, lambda: p.key(key))
    stop()


def state_on_request(p):
    """The window's status bar, which only a screen reader meets, tells
    the run panel's words (whether the animation runs, the generation, how
    many cells live and changed, the end), whenever asked;
    asking changes nothing. The table's description changes with leer and
    Zufall, and a listener hears of it. A listener that keeps names, as
    libatspi does unless told not to, reads the status bar as it is now."""
    p.app.set_cache_mask(Atspi.Cache.NAME)
    # The events that it keeps names by, which Qt sends only while someone
    # listens (Orca does).
    def on_name(event):
        pass

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    status = [c for c in p.frame if c.getRole() == pyatspi.ROLE_STATUS_BAR]
    check(len(status) == 1, f"one status bar in the window, not {len(status)}")
    status = status[0]
    # The empty field at the start: the first tick found it still, which is
    # no end, for it never ran.
    still_empty = "0 von 1920 Zellen lebendig, letzte Generation: keine Zelle geändert"
    wait_for(lambda: status.name == f"Animation läuft, Generation 1, {still_empty}", 5,
             f"the state at the start, not {status.name!r}")
    described = []

    def on_description(event):
        if event.source.getRole() == pyatspi.ROLE_TABLE:
            described.append(event.source.description)

    pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")
    p.press("Stopp")
    p.press("Zufall")
    field = p.field()
    count = sum(row.count("lebendig") for row in field)
    stopped = f"angehalten, Generation 0, {count} von 1920 Zellen lebendig, noch keine Generation berechnet"
    check(status.name == stopped, f"stopped: {status.name!r}")
    check(p.field() == field and status.name == stopped, "asking changed nothing")
    wait_for(lambda: described, 5, "a change of the table's description after Zufall")
    pump(0.2)
    check(described[-1] == f"{count} von 1920 Zellen lebendig", f"after Zufall: {described}")
    del described[:]
    p.press("leer")
    wait_for(lambda: described, 5, "a change of the table's description after leer")
    check(described[-1] == "0 von 1920 Zellen lebendig", f"after leer: {described}")
    check(status.name == "angehalten, Generation 0, 0 von 1920 Zellen lebendig, noch keine Generation berechnet",
          f"after leer: {status.name!r}")
    p.press("Start")
    wait_for(lambda: status.name == f"Animation läuft, Generation 1, {still_empty}", 5,
             f"the state after Start, not {status.name!r}")
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
    pyatspi.Registry.deregisterEventListener(on_description, "object:property-change:accessible-description")


def run_end_is_announced(p):
    """A run's end is said once, in the panel's words, at the generation
    where it becomes known; the status bar then ends in the same words."""
    import re
    p.press("Stopp")
    p.press("Zufall")
    shown, stop = notifications(p.app)
    p.press("Start")
    end = re.compile(r"(erstarrt|ausgestorben|blinkt \(Periode 2\)) seit Generation \d+")
    wait_for(lambda: [s for s in shown if end.fullmatch(s)], 30, "the run's end said")
    # A still field sleeps; one that blinks runs on: neither says it again.
    pump(1.0)
    ends = [s for s in shown if end.fullmatch(s)]
    stop()
    check(len(ends) == 1, f"the end said once: {shown}")
    status = next(c for c in p.frame if c.getRole() == pyatspi.ROLE_STATUS_BAR)
    check(status.name.startswith("Animation läuft, Generation ") and status.name.endswith(", " + ends[0]),
          f"the status bar after the end: {status.name!r}")


CASES = {
    "NavigationKeys": navigation_keys,
    "CommandsAreAnnounced": commands_are_announced,
    "StateOnRequest": state_on_request,
    "RunEndIsAnnounced": run_end_is_announced,
    "WindowAndButtons": window_and_buttons,
    "TableSize": table_size,
    "CellsMatchTheScreen": cells_match_the_screen,
    "ReadingStaysCurrent": reading_stays_current,
    "CellAction": cell_action,
    "FocusFollowsKeys": focus_follows_keys,
}


def main():
    program, case = sys.argv[1], sys.argv[2]
    try:
        p = Program(program)
    except Failure as failure:
        print(f"FAILED {case}: {failure}")
        return 1
    try:
        CASES[case](p)
    except Failure as failure:
        print(f"FAILED {case}: {failure}")
        return 1
    finally:
        p.close()
    print(f"PASSED {case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
