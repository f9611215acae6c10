"""The window of a running program as a screen reader meets it: found on the
accessibility bus by process id, read through the accessible tree, driven
through actions, values, editable text and synthesised keys."""
import os
import subprocess
import time

import pyatspi
from gi.repository import Atspi

POLL_INTERVAL_S = 0.02

INTERACTIVE_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON: "button",
    pyatspi.ROLE_TOGGLE_BUTTON: "toggle button",
    pyatspi.ROLE_RADIO_BUTTON: "radio button",
    pyatspi.ROLE_CHECK_BOX: "check box",
    pyatspi.ROLE_TEXT: "text entry",
    pyatspi.ROLE_ENTRY: "text entry",
    pyatspi.ROLE_SPIN_BUTTON: "spin button",
    pyatspi.ROLE_COMBO_BOX: "combo box",
    pyatspi.ROLE_CALENDAR: "calendar",
    pyatspi.ROLE_MENU: "menu",
    pyatspi.ROLE_MENU_ITEM: "menu item",
}

# Roles whose control holds a value a caption has to explain.
CAPTIONED_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON,
                   pyatspi.ROLE_COMBO_BOX)

# X keysyms, and the X modifier mask of Control.
KEY_RETURN = 0xff0d
KEY_UP = 0xff52
KEY_DOWN = 0xff54
KEY_Q = 0x71
CONTROL_MASK = 1 << 2


def wait_until(condition, timeout_s):
    """Polls `condition` until it holds or `timeout_s` passes; returns
    whether it held."""
    deadline = time.monotonic() + timeout_s
    while True:
        if condition():
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(POLL_INTERVAL_S)


def text_of(accessible):
    """The text a screen reader reads out of a label or an entry."""
    try:
        return accessible.queryText().getText(0, -1)
    except NotImplementedError:
        return ""


def name_of(accessible):
    # Names change while the program runs (the calendar's follows its
    # date): read them from the program each time, never from a cache.
    accessible.clear_cache()
    return accessible.name or ""


def description_of(accessible):
    accessible.clear_cache()
    return accessible.description or ""


def role_of(accessible):
    return accessible.getRole()


def role_word(accessible):
    return INTERACTIVE_ROLES.get(role_of(accessible), accessible.getRoleName())


def has_state(accessible, state):
    return accessible.getState().contains(state)


def related(accessible, relation):
    targets = []
    for found in accessible.getRelationSet():
        if found.getRelationType() == relation:
            targets.extend(found.getTarget(i) for i in range(found.getNTargets()))
    return targets


def captions_of(accessible):
    return related(accessible, pyatspi.RELATION_LABELLED_BY)


def is_caption(accessible):
    return bool(related(accessible, pyatspi.RELATION_LABEL_FOR))


def same(first, second):
    return first is not None and second is not None and first.path == second.path


def walk(root):
    """The accessible tree in the order a screen reader reads it. A combo
    box's popup list is not read as part of the window."""
    yield root
    if role_of(root) == pyatspi.ROLE_COMBO_BOX:
        return
    for child in root:
        if child is not None:
            yield from walk(child)


def choices_of(combo):
    """The items of a combo box's popup list."""
    return [item for menu in combo if menu is not None for item in menu if item is not None]


def press(accessible):
    accessible.queryAction().doAction(0)


def key_binding(accessible):
    """The mnemonic a screen reader announces for a control (e.g.
    "<Alt>v"), or "" when it has none."""
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return ""
    if action.nActions == 0:
        return ""
    return action.getKeyBinding(0).split(";")[0]


def press_key(keysym, modifiers=0):
    registry = pyatspi.Registry
    if modifiers:
        registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_LOCKMODIFIERS)
    try:
        registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    finally:
        if modifiers:
            registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_UNLOCKMODIFIERS)


def bridge_environment():
    """The environment of a program that loads the accessibility bridge."""
    environment = dict(os.environ, GTK_MODULES="gail:atk-bridge", NO_AT_BRIDGE="0")
    # In the sanitizer build: GLib is built without frame pointers, so the
    # fast unwinder ends every stack of memory from g_malloc at g_malloc,
    # which neither names our code in a leak report nor lets a suppression
    # name the toolkit function that lost the memory.
    if "ASAN_OPTIONS" in environment:
        environment["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
    return environment


class ProgramError(Exception):
    pass


class RunningProgram:
    """The program under test, started with the accessibility bridge loaded
    and found on the bus by its process id."""

    def __init__(self, command, environment, startup_timeout_s, stderr=None):
        self.process = subprocess.Popen(command, env=environment, stderr=stderr)
        self.application = None
        if not wait_until(self._find_application, startup_timeout_s):
            self.stop()
            raise ProgramError(
                "%s did not appear on the accessibility bus with a showing window "
                "within %d s (exit status %s)"
                % (command[0], startup_timeout_s, self.process.returncode))
        self.application.set_cache_mask(Atspi.Cache.NONE)

    def _find_application(self):
        if self.process.poll() is not None:
            raise ProgramError("the program ended during start-up with status %d"
                               % self.process.returncode)
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            try:
                if application is not None and \
                        application.get_process_id() == self.process.pid:
                    if any(window is not None and has_state(window, pyatspi.STATE_SHOWING)
                           for window in application):
                        self.application = application
                        return True
            except Exception:
                # An application that left the bus while being listed.
                continue
        return False

    def alive(self):
        return self.process.poll() is None

    def wait_for_exit(self, timeout_s):
        try:
            return self.process.wait(timeout=timeout_s)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.alive():
            self.process.terminate()
            if self.wait_for_exit(3) is None:
                self.process.kill()
                self.process.wait()

    def objects(self):
        return list(walk(self.application))
