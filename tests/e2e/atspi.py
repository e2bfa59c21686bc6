#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The screen reader's client of atspi.sh: drives the running clock with keys as a person would (xdotool)
# and checks what reaches assistive technology through AT-SPI, the events a screen reader acts on among
# it. Usage: atspi.py PID ORCA_LOG (the clock's pid; it runs on $DISPLAY with the accessibility bus up;
# Orca runs along and writes what it would say to ORCA_LOG).
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

LISTENED = [
    "focus:",
    "object:state-changed:focused",
    "object:state-changed:selected",
    "object:state-changed:showing",
    "object:text-changed",
    "object:text-caret-moved",
    "object:property-change:accessible-value",
    "object:value-changed",
    "window:activate",
]


class Heard:
    """One event as a screen reader gets it: its kind, who raised it, and its details."""

    def __init__(self, event):
        self.type = event.type
        self.source = event.source
        self.name = safe(lambda: event.source.name, "")
        self.role = safe(lambda: event.source.getRoleName(), "")
        self.detail1 = event.detail1
        self.detail2 = event.detail2
        self.data = event.any_data

    def __repr__(self):
        return f"{self.type} {self.role} '{self.name}' {self.detail1} {self.detail2} {self.data!r}"


def safe(read, fallback):
    try:
        return read()
    except Exception:  # an object gone while its event was under way
        return fallback


heard = []


def fail(what):
    print(f"FAIL: {what}", file=sys.stderr)
    print("heard:\n  " + "\n  ".join(map(repr, heard[-int(__import__("os").environ.get("ATSPI_TAIL", "40")):])), file=sys.stderr)
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(check, what, seconds=10):
    """Polls until check() gives something true; returns it."""
    deadline = time.monotonic() + seconds
    while True:
        pump()
        found = safe(check, None)
        if found:
            return found
        if time.monotonic() > deadline:
            fail(f"no {what} within {seconds} s")
        time.sleep(0.02)


def listen(seconds):
    """Takes in whatever comes for a while (to show that something does not)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        time.sleep(0.02)


orca_log = None


def speech():
    """What Orca has said so far, one utterance a line."""
    with open(orca_log, encoding="utf-8", errors="replace") as log:
        return re.findall(r"SPEECH OUTPUT: '(.*?)' ?\{'established'", log.read())


def orca_says(pattern, since, seconds=15):
    """Waits until Orca, from its utterance `since` on, says something matching `pattern`: a screen reader
    takes its time, and a step taken before it caught up would leave its events stale, unspoken."""
    deadline = time.monotonic() + seconds
    while True:
        pump()
        said = speech()[since:]
        if any(re.search(pattern, line) for line in said):
            return
        if time.monotonic() > deadline:
            fail(f"Orca did not say /{pattern}/; it said: {said}")
        time.sleep(0.05)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


def pointer_to(obj):
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2)], check=True)


def has(obj, state):
    return obj.getState().contains(state)


def find(root, role, name=None):
    return pyatspi.findDescendant(
        root, lambda o: o is not None and o.getRoleName() == role and (name is None or o.name == name)
    )


def window(app, name):
    for child in app:
        if child is not None and child.name == name and has(child, pyatspi.STATE_SHOWING):
            return child
    return None


def events_since(start, kind, name=None):
    return [e for e in heard[start:] if e.type.startswith(kind) and (name is None or e.name == name)]


def focused_since(start):
    """Whose focus a screen reader follows, in order: focus events and gains of the focused state."""
    return [e.name for e in heard[start:] if e.type == "focus:"]


def labelled_by(obj):
    for relation in obj.getRelationSet():
        if relation.getRelationType() in (pyatspi.RELATION_LABELLED_BY, pyatspi.RELATION_MEMBER_OF):
            return [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return []


def interface_missing(query):
    try:
        query()
    except NotImplementedError:
        return True
    return False


def action_names(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(obj):
    """A screen reader's press, where the object offers one; false where it offers none."""
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return False
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click"):
            action.doAction(i)
            return True
    return False


def open_menu(main):
    # Without a window manager the keyboard follows the pointer.
    pointer_to(main)
    start = len(heard)
    keys("shift+F10")
    # A popup is no child of the application's (Qt lists none), so it is known by its events.
    return wait_for(lambda: [e for e in events_since(start, "focus:") if e.role == "popup menu"],
                    "focus on the menu as it opens")[-1].source


def main():
    global app, orca_log
    pid = int(sys.argv[1])
    orca_log = sys.argv[2]
    pyatspi.Registry.registerEventListener(lambda event: heard.append(Heard(event)), *LISTENED)
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(lambda: next((a for a in desktop if a is not None and a.get_process_id() == pid), None),
                   "application on the accessibility bus", 20)
    main_window = wait_for(lambda: window(app, "Tavrin 1.0"), "main window")
    orca_says(r"^Tavrin 1\.0 frame", 0)

    # The dial, below the rows the small mode shows: not there to a reader, a name that says the beat, no
    # value (a reader would say a percentage) and no actions it can't do. A beat passes (11:59:59.9 to
    # 12:00:00) without a word of it.
    dial = wait_for(lambda: find(main_window, "progress bar"), "dial")
    if has(dial, pyatspi.STATE_SHOWING) or has(dial, pyatspi.STATE_VISIBLE):
        fail("the dial is exposed below the window's edge")
    if not interface_missing(dial.queryValue):
        fail("the dial offers a value, read as a percentage")
    if action_names(dial):
        fail(f"the dial offers actions: {action_names(dial)}")
    start = len(heard)
    wait_for(lambda: dial.name == "Internet Time @ 500", "beat 500 in the dial's name")
    listen(0.5)
    told = [e for e in heard[start:] if e.role == "progress bar" and not e.type.startswith("object:state-changed:showing")]
    if told:
        fail(f"the dial was announced at the beat: {told}")

    # The menu: each item as the keys and the pointer reach it, the two modes as check items with their
    # state; the line between the columns is no item.
    menu = open_menu(main_window)
    names = [item.name for item in menu]
    if names != ["Digital", "Digital & Analog", "About", "Time Option BMT", "Bell", "Quit"]:
        fail(f"menu items {names}")
    # The check items are heard as check boxes: Qt passes no "checkable" state on to tell a check item of
    # a menu from a command.
    roles = [item.getRoleName() for item in menu]
    if roles != ["check box"] * 2 + ["menu item"] * 4:
        fail(f"menu roles {roles}")
    for key, expected, checked in (("Down", "Digital", True), ("Down", "Digital & Analog", False)):
        start = len(heard)
        mark = len(speech())
        keys(key)
        item = wait_for(lambda: events_since(start, "focus:", expected), f"focus on '{expected}'")[0].source
        wait_for(lambda: [e for e in events_since(start, "object:state-changed:selected", expected) if e.detail1 == 1],
                 f"'{expected}' selected")
        if has(item, pyatspi.STATE_CHECKED) != checked:
            fail(f"'{expected}' is not a check item {'checked' if checked else 'unchecked'}: "
                 f"{[pyatspi.stateToString(st) for st in item.getState().getStates()]}")
        orca_says(f"^{re.escape(expected)} check box {'checked' if checked else 'not checked'}", mark)
    start = len(heard)
    pointer_to(menu[2])
    wait_for(lambda: events_since(start, "focus:", "About"), "focus on 'About' under the pointer")
    keys("Escape")
    wait_for(lambda: not has(menu, pyatspi.STATE_SHOWING), "menu closing")

    # "Digital & Analog": the dial comes into sight.
    start = len(heard)
    open_menu(main_window)
    keys("Down", "Down", "Return")
    wait_for(lambda: [e for e in events_since(start, "object:state-changed:showing") if e.role == "progress bar"
                      and e.detail1 == 1], "the dial shown")

    # The BMT dialog's error box blocks every road: the windows behind it are insensitive and refuse a
    # press. Closed, it gives the keyboard back to the field.
    open_menu(main_window)
    keys("Down", "Down", "Down", "Down", "Return")
    bmt = wait_for(lambda: window(app, "BMT"), "BMT dialog")
    wait_for(lambda: events_since(0, "focus:", "Time difference to BMT"), "focus on the offset field")
    mark = len(speech())
    keys("x", "Return")
    box = wait_for(lambda: window(app, "Tavrin"), "error box")
    orca_says(r"ist kein g.ltiger Integerwert", mark)
    ok = find(bmt, "push button", "OK")
    for obj, what in ((main_window, "main window"), (bmt, "BMT dialog"), (ok, "BMT's OK")):
        if has(obj, pyatspi.STATE_SENSITIVE) or has(obj, pyatspi.STATE_ENABLED):
            fail(f"the {what} is enabled behind the error box")
    # Offered or not, a press must not get past the box.
    press(ok)
    listen(0.5)
    boxes = [w for w in app if w is not None and w.name == "Tavrin" and has(w, pyatspi.STATE_SHOWING)]
    if len(boxes) != 1:
        fail(f"pressing OK behind the box made {len(boxes)} boxes")
    start = len(heard)
    mark = len(speech())
    keys("Return")
    wait_for(lambda: not has(box, pyatspi.STATE_SHOWING), "error box closing")
    wait_for(lambda: events_since(start, "focus:", "Time difference to BMT"), "focus back on the offset field")
    orca_says(r"Time difference to BMT", mark)
    if not has(ok, pyatspi.STATE_SENSITIVE):
        fail("BMT's OK stays insensitive after the box")
    # Closing the dialog gives the clock the keyboard, and a reader hears which window that is.
    start = len(heard)
    mark = len(speech())
    keys("Escape")
    wait_for(lambda: events_since(start, "window:activate", "Tavrin 1.0"), "the clock activated after BMT")
    orca_says(r"^Tavrin 1\.0 frame", mark)

    # The Bell dialog: its choices and fields in "Ring the Bell", a typed digit heard as that digit, and
    # after the field's error the focus back in the field at once.
    open_menu(main_window)
    mark = len(speech())
    keys("Down", "Down", "Down", "Down", "Down", "Return")
    bell = wait_for(lambda: window(app, "Bell"), "Bell dialog")
    clock_time = wait_for(lambda: find(bell, "text", "Clock time"), "clock time field")
    wait_for(lambda: has(clock_time, pyatspi.STATE_FOCUSED), "focus in the clock time field")
    orca_says(r"Ring the Bell", mark)
    for name, role in (("Ring at a clock time", "radio button"), ("Clock time", "text"),
                       ("Ring at an Internet Time beat", "radio button"), ("Beat", "text")):
        member = find(bell, role, name)
        if "Ring the Bell" not in labelled_by(member):
            fail(f"'{name}' is not in the group 'Ring the Bell' (relations: {labelled_by(member)})")
    start = len(heard)
    keys("1")
    wait_for(lambda: events_since(start, "object:text-changed:insert", "Clock time"), "the typed digit")
    changes = [(e.type.split(":")[-1], e.detail1, e.detail2, e.data) for e in events_since(start, "object:text-changed")]
    if ("insert", 0, 1, "1") not in changes or any(length > 1 for _, _, length, _ in changes):
        fail(f"typing 1 into the empty time changed {changes}")
    wait_for(lambda: clock_time.queryText().caretOffset == 1, "the caret after the digit")
    start = len(heard)
    mark = len(speech())
    keys("Tab")
    box = wait_for(lambda: window(app, "Tavrin"), "the field's error box")
    orca_says(r"Ung.ltiger Eingabewert", mark)
    mark = len(speech())
    keys("Return")
    wait_for(lambda: not has(box, pyatspi.STATE_SHOWING), "error box closing")
    wait_for(lambda: events_since(start, "focus:", "Clock time"), "focus back in the clock time field")
    listen(0.3)
    after = [name for name in focused_since(start) if name in ("Clock time", "Beat")]
    if after != ["Clock time"]:
        fail(f"focus after the field's error went {after}")
    orca_says(r"Clock time", mark)
    # Escape undoes the change, the next one closes the dialog: the clock is active again.
    start = len(heard)
    mark = len(speech())
    keys("Escape", "Escape")
    wait_for(lambda: events_since(start, "window:activate", "Tavrin 1.0"), "the clock activated after Bell")
    orca_says(r"^Tavrin 1\.0 frame", mark)
    if any("percent" in line for line in speech()):
        fail(f"Orca read the dial as a percentage: {speech()}")

    # About: the focus on its OK, Tab to its links, heard as links; Escape gives the clock the keyboard.
    open_menu(main_window)
    mark = len(speech())
    keys("Down", "Down", "Down", "Return")
    about = wait_for(lambda: window(app, "About Tavrin 1.0"), "About window")
    wait_for(lambda: has(find(about, "push button", "OK"), pyatspi.STATE_FOCUSED), "focus on About's OK")
    orca_says(r"^OK push button", mark)
    mark = len(speech())
    keys("Tab")
    orca_says(r"beat\.example link", mark)
    start = len(heard)
    mark = len(speech())
    keys("Escape")
    wait_for(lambda: events_since(start, "window:activate", "Tavrin 1.0"), "the clock activated after About")
    orca_says(r"^Tavrin 1\.0 frame", mark)

    open_menu(main_window)
    keys("Down", "Right", "Return")
    print("Orca said:\n  " + "\n  ".join(speech()))


if __name__ == "__main__":
    main()
