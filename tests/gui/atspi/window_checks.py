"""The checks of the window, run inside the private session that
window_atspi_test.py sets up: they need its display and accessibility bus."""
import re
import signal
import time
import traceback

import stdnum.ro.cnp as oracle

import accessible as acc

CHECKS_TIMEOUT_S = 50
STARTUP_TIMEOUT_S = 15
# A wait ends as soon as the window shows what is expected; the bound only
# runs out when it never does, so it is set for the sanitizer build on a
# busy machine, which answers in a second or two.
ACTION_TIMEOUT_S = 4
EXIT_TIMEOUT_S = 8

VALID_CNP = "1800101221144"
# 1800101221144 with its control digit changed: the weighted sum of the first
# twelve digits with the key 279146358279 is 136, and 136 mod 11 is 4.
WRONG_CONTROL_DIGIT = "1800101221145"

# What the validate panel shows for VALID_CNP, worked out by hand from its
# digits: sex 1, born 80-01-01 in the 1900s, county 22, registry number 114.
DECODED_VALID_CNP = [
    ("typed CNP", VALID_CNP),
    ("sex", "Masculin"),
    ("birth date", "01 Ianuarie 1980"),
    ("county", "Iasi"),
    ("registry number", "114"),
    ("verdict", "CNP valid!"),
]
FIELD_NAMES = ("sex", "birth date", "county", "registry number")

MONTHS = ["Ianuarie", "Februarie", "Martie", "Aprilie", "Mai", "Iunie", "Iulie",
          "August", "Septembrie", "Octombrie", "Noiembrie", "Decembrie"]

LOWEST_YEAR = 1800
HIGHEST_YEAR = 2099


class Results:
    def __init__(self):
        self.passed = 0
        self.failed = 0
        self.test = ""

    def expect(self, condition, message):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL: %s: %s" % (self.test, message), flush=True)
        return condition


def mentions_date(text, year, month, day):
    """Whether `text` states the date, with the month by its Romanian name
    or as a number."""
    if not re.search(r"\b%d\b" % year, text):
        return False
    named = re.search(r"\b0?%d\b" % day, text) and \
        re.search(r"\b%s\b" % MONTHS[month - 1], text, re.IGNORECASE)
    numeric = re.search(r"\b0?%d[./]0?%d[./]%d\b" % (day, month, year), text) or \
        re.search(r"\b%d-%02d-%02d\b" % (year, month, day), text)
    return bool(named or numeric)


def only_a_date(text):
    """Whether nothing but a date is left once day, month and year are
    taken out: a name that says what the date is for has words besides."""
    rest = re.sub(r"\d+", " ", text)
    for month in MONTHS:
        rest = re.sub(month, " ", rest, flags=re.IGNORECASE)
    return not re.search(r"[^\W\d_]", rest)


def cleared(text):
    return re.fullmatch(r"[\s\-\u2013\u2014]*", text) is not None


class Window:
    """Looks controls up by role, state, name and relations, as a screen
    reader user finds them: AT-SPI has no builder ids.

    The window neither adds nor removes widgets while it runs, so the tree is
    walked once and every control is looked up once: each question to the
    program is a round trip through the bus, and the sanitizer build answers
    them slowly."""

    def __init__(self, program):
        self.program = program
        self.tree = None
        self.found = {}
        self.judged_label = None
        self.value_labels = {}

    def walked(self):
        if self.tree is None:
            self.tree = [(accessible, acc.role_of(accessible))
                         for accessible in self.program.objects()]
        return self.tree

    def all_of(self, *roles):
        return [accessible for accessible, role in self.walked() if role in roles]

    def once(self, key, look_up):
        if key not in self.found:
            self.found[key] = look_up()
        return self.found[key]

    def labels(self):
        return self.all_of(acc.pyatspi.ROLE_LABEL)

    def one(self, description, candidates):
        if len(candidates) != 1:
            raise LookupError("expected one %s, found %d" % (description, len(candidates)))
        return candidates[0]

    def entries(self):
        return self.all_of(acc.pyatspi.ROLE_TEXT, acc.pyatspi.ROLE_ENTRY)

    def validate_entry(self):
        return self.once("validate entry", lambda: self.one(
            "editable text entry (the CNP to validate)",
            [found for found in self.entries()
             if acc.has_state(found, acc.pyatspi.STATE_EDITABLE)]))

    def generated_entry(self):
        return self.once("generated entry", lambda: self.one(
            "read-only text entry (the generated CNP)",
            [found for found in self.entries()
             if not acc.has_state(found, acc.pyatspi.STATE_EDITABLE)]))

    def button(self, pattern):
        return self.once(pattern, lambda: self.one(
            "push button named like %r" % pattern,
            [found for found in self.all_of(acc.pyatspi.ROLE_PUSH_BUTTON)
             if re.match(pattern, acc.name_of(found), re.IGNORECASE)]))

    def radio(self, name):
        return self.once(name, lambda: self.one(
            "radio button %r" % name,
            [found for found in self.all_of(acc.pyatspi.ROLE_RADIO_BUTTON)
             if acc.name_of(found) == name]))

    def spin_button(self, lowest, highest):
        def has_range(spin):
            value = spin.queryValue()
            return value.minimumValue == lowest and value.maximumValue == highest
        return self.once((lowest, highest), lambda: self.one(
            "spin button from %d to %d" % (lowest, highest),
            [found for found in self.all_of(acc.pyatspi.ROLE_SPIN_BUTTON) if has_range(found)]))

    def year_spin(self):
        return self.spin_button(LOWEST_YEAR, HIGHEST_YEAR)

    def calendar(self):
        return self.once("calendar", lambda: self.one(
            "calendar", self.all_of(acc.pyatspi.ROLE_CALENDAR)))

    def calendar_text(self):
        calendar = self.calendar()
        return acc.name_of(calendar) + " " + acc.description_of(calendar)

    def choose_values_mode(self):
        """Switches to generating from the chosen values and waits until the
        form can be used."""
        acc.press(self.radio("Din valorile alese"))
        year_spin = self.year_spin()
        acc.wait_until(lambda: acc.has_state(year_spin, acc.pyatspi.STATE_SENSITIVE),
                       ACTION_TIMEOUT_S)

    def generate(self):
        acc.press(self.button(r"genereaza"))

    def generated_birth_date(self):
        """The birth date of the CNP in the generated CNP's entry, decoded by
        python-stdnum; None when the entry holds no valid CNP."""
        text = acc.text_of(self.generated_entry())
        return oracle.get_birth_date(text) if oracle.is_valid(text) else None

    def generated_year(self):
        born = self.generated_birth_date()
        return born.year if born else None

    def label_showing(self, text):
        return [found for found in self.labels() if acc.text_of(found) == text]

    def submit(self, typed):
        self.validate_entry().queryEditableText().setTextContents(typed)
        acc.press(self.button(r"valid"))

    def find_value_labels(self):
        """Validates VALID_CNP and finds the labels that show its fields."""
        self.submit(VALID_CNP)
        if not acc.wait_until(lambda: self.label_showing(VALID_CNP), ACTION_TIMEOUT_S):
            raise LookupError("after validating %s no label of the window shows it" % VALID_CNP)
        for field, shown in DECODED_VALID_CNP:
            self.value_labels[field] = self.one("label showing the %s %r" % (field, shown),
                                                self.label_showing(shown))
        self.judged_label = self.value_labels["typed CNP"]

    def validate(self, typed, judged):
        """Types `typed`, presses the validate button and waits until the
        panel shows `judged` as the text it judged. When the panel shows it
        already, another CNP is validated first, so that the wait sees this
        validation and not an earlier one."""
        if self.judged_label is None:
            self.find_value_labels()
        if acc.text_of(self.judged_label) == judged:
            other = WRONG_CONTROL_DIGIT if judged == VALID_CNP else VALID_CNP
            self.submit(other)
            acc.wait_until(lambda: acc.text_of(self.judged_label) == other, ACTION_TIMEOUT_S)
        self.submit(typed)
        return acc.wait_until(lambda: acc.text_of(self.judged_label) == judged,
                              ACTION_TIMEOUT_S)

    def field(self, name):
        return acc.text_of(self.value_labels[name])

    def reason_label(self):
        """The line under the verdict: the first label after it in reading
        order that is not a caption."""
        return self.once("reason", self._label_after_verdict)

    def _label_after_verdict(self):
        verdict = self.value_labels["verdict"]
        labels = self.labels()
        position = next(i for i, found in enumerate(labels) if acc.same(found, verdict))
        following = [found for found in labels[position + 1:] if not acc.is_caption(found)]
        if not following:
            raise LookupError("no label follows the verdict in reading order")
        return following[0]

    def shown(self):
        """Everything the labels of the window say, in reading order."""
        return [acc.text_of(found) for found in self.labels()]


def describe(control):
    """A control as a message can point at it: by name, or when it has none
    by the caption beside it or its tooltip."""
    name = acc.name_of(control)
    if name:
        return "%s %r" % (acc.role_word(control), name)
    hints = [acc.text_of(caption) for caption in acc.captions_of(control)]
    hints += [acc.description_of(control)]
    hints = [hint for hint in hints if hint]
    return "%s (no name%s)" % (acc.role_word(control),
                               "; shown with %r" % hints[0] if hints else "")


def current_value(control):
    """What a control announces as its value, beside its name."""
    role = acc.role_of(control)
    if role in (acc.pyatspi.ROLE_TEXT, acc.pyatspi.ROLE_ENTRY, acc.pyatspi.ROLE_SPIN_BUTTON):
        return [acc.text_of(control)]
    if role == acc.pyatspi.ROLE_COMBO_BOX:
        # Any of its choices: the name must not be just the county shown.
        return [acc.name_of(item) for item in acc.choices_of(control)]
    return []


def window_controls(window):
    """Interactive controls of the window; the items of a combo box's
    popup list are its values, not controls of their own."""
    return window.all_of(*acc.INTERACTIVE_ROLES)


def test_controls_named_and_captioned(window, results):
    controls = window_controls(window)
    roles = {acc.role_of(control) for control in controls}
    for role, what in [(acc.pyatspi.ROLE_SPIN_BUTTON, "spin button"),
                       (acc.pyatspi.ROLE_COMBO_BOX, "combo box"),
                       (acc.pyatspi.ROLE_CALENDAR, "calendar"),
                       (acc.pyatspi.ROLE_TEXT, "text entry")]:
        results.expect(role in roles, "the window exposes no %s at all" % what)
    results.expect(len(window.all_of(acc.pyatspi.ROLE_SPIN_BUTTON)) == 2,
                   "expected two spin buttons (registry number and birth year), found %d"
                   % len(window.all_of(acc.pyatspi.ROLE_SPIN_BUTTON)))

    for control in controls:
        name = acc.name_of(control).strip()
        if not results.expect(name, "%s has no accessible name: a screen reader says only "
                                    "\"%s\", not what it is for"
                              % (describe(control), acc.role_word(control))):
            continue
        values = [value.strip() for value in current_value(control)]
        results.expect(name not in values,
                       "%s is named only by its current value: a screen reader reads the "
                       "value twice and never what the control is for" % describe(control))
        if acc.role_of(control) == acc.pyatspi.ROLE_CALENDAR:
            results.expect(not only_a_date(name),
                           "the calendar's name %r is only a date: a screen reader never "
                           "hears that it is the birth date" % name)

    for control in controls:
        if acc.role_of(control) not in acc.CAPTIONED_ROLES:
            continue
        captions = acc.captions_of(control)
        caption_texts = [acc.text_of(caption).strip() for caption in captions]
        results.expect(any(caption_texts),
                       "%s has no LABELLED_BY relation to a caption: a screen reader cannot "
                       "read the caption beside it when the control takes the focus"
                       % describe(control))

    generated = window.generated_entry()
    results.expect(any(acc.text_of(caption).strip() for caption in acc.captions_of(generated)),
                   "the generated CNP's entry has no caption linked to it (LABELLED_BY)")


def test_keyboard_mnemonics(window, results):
    """Every button, radio button and captioned control announces an
    Alt mnemonic, and no two of them in the window share one."""
    owners = {}
    for control in window_controls(window):
        role = acc.role_of(control)
        if role in (acc.pyatspi.ROLE_MENU_ITEM, acc.pyatspi.ROLE_CALENDAR):
            continue  # items answer their menu's letters; the calendar has no action
        if role == acc.pyatspi.ROLE_MENU and \
                acc.role_of(control.parent) != acc.pyatspi.ROLE_MENU_BAR:
            continue
        binding = acc.key_binding(control).lower()
        if not results.expect(binding.startswith("<alt>"),
                               "%s has no mnemonic: it cannot be reached with Alt and a letter"
                               % describe(control)):
            continue
        owners.setdefault(binding, []).append(describe(control))
    for binding, sharing in sorted(owners.items()):
        results.expect(len(sharing) == 1,
                       "%s is the mnemonic of %s: the key reaches only one of them"
                       % (binding, " and ".join(sharing)))


def test_validate_panel_reading_order(window, results):
    window.find_value_labels()
    labels = window.labels()

    def position(target):
        return next(i for i, found in enumerate(labels) if acc.same(found, target))

    pairs = []
    for field, shown in DECODED_VALID_CNP:
        value = window.value_labels[field]
        captions = [caption for caption in acc.captions_of(value) if acc.text_of(caption).strip()]
        if results.expect(captions, "the %s %r has no LABELLED_BY relation to its caption: a "
                                    "screen reader reads the value without saying what it is"
                          % (field, shown)):
            pairs.append((field, captions[0], value))

    def rows(accessible):
        box = accessible.queryComponent().getExtents(acc.pyatspi.DESKTOP_COORDS)
        return box.y, box.y + box.height

    for field, caption, value in pairs:
        (caption_top, caption_bottom), (value_top, value_bottom) = rows(caption), rows(value)
        results.expect(caption_top < value_bottom and value_top < caption_bottom,
                       "the %s %r is linked to the caption %r, which is not on its row"
                       % (field, acc.text_of(value), acc.text_of(caption)))

    order = sorted(pairs, key=lambda pair: position(pair[2]))
    read = ["%s %r" % (acc.text_of(caption), acc.text_of(value)) for _, caption, value in order]
    tops = [rows(value)[0] for _, _, value in order]
    results.expect(tops == sorted(tops),
                   "reading the validate panel in tree order does not go from the top row "
                   "down: a screen reader meets %s" % ", then ".join(read))
    previous_value = -1
    for field, caption, value in order:
        results.expect(previous_value < position(caption) < position(value),
                       "reading in tree order does not give the %s's caption %r right before "
                       "its value %r" % (field, acc.text_of(caption), acc.text_of(value)))
        previous_value = position(value)


def test_no_label_greyed_alone(window, results):
    """A label is greyed only with the controls around it: a screen reader
    announces an insensitive label as unavailable."""
    for label in window.labels():
        if not acc.has_state(label, acc.pyatspi.STATE_SENSITIVE):
            results.expect(not acc.has_state(label.parent, acc.pyatspi.STATE_SENSITIVE),
                           "the label %r is greyed out on its own, as if unavailable"
                           % acc.text_of(label))


def test_calendar_date_readable(window, results):
    """The calendar reads out the date it holds, and follows changes made
    through the year spin button and through the calendar itself."""
    window.choose_values_mode()
    year_spin = window.year_spin()
    year_spin.queryValue().currentValue = 1950
    window.generate()
    if not results.expect(acc.wait_until(lambda: window.generated_year() == 1950,
                                         ACTION_TIMEOUT_S),
                          "with 1950 in the year spin button, Genereaza CNP shows %r, not a "
                          "CNP for 1950" % acc.text_of(window.generated_entry())):
        return
    born = window.generated_birth_date()
    results.expect(mentions_date(window.calendar_text(), 1950, born.month, born.day),
                   "the calendar holds %s, but its name and description read %r"
                   % (born.isoformat(), window.calendar_text()))

    year_spin.queryValue().currentValue = 1975
    results.expect(acc.wait_until(
        lambda: mentions_date(window.calendar_text(), 1975, born.month, born.day),
        ACTION_TIMEOUT_S),
        "after 1975 was set in the year spin button the calendar reads %r, not the date "
        "in 1975" % window.calendar_text())

    window.calendar().queryComponent().grabFocus()
    acc.press_key(acc.KEY_UP, acc.CONTROL_MASK)
    results.expect(acc.wait_until(
        lambda: mentions_date(window.calendar_text(), 1974, born.month, born.day),
        ACTION_TIMEOUT_S),
        "after Ctrl+Up on the calendar (one year back) it reads %r, not the date in 1974"
        % window.calendar_text())
    results.expect(acc.wait_until(lambda: year_spin.queryValue().currentValue == 1974,
                                  ACTION_TIMEOUT_S),
                   "after the calendar moved to 1974 the year spin button still shows %g"
                   % year_spin.queryValue().currentValue)


# Typed forms of VALID_CNP as copying gives them: a spreadsheet cell, a
# terminal line, groups of digits.
SPACED_FORMS = [
    " 1800101221144 \n",
    "180 0101 221144",
    "\t1800101221144\r\n",
    "180-0101-221144",
]


def test_spaces_and_dashes_ignored(window, results):
    for typed in SPACED_FORMS:
        judged = window.validate(typed, VALID_CNP)
        results.expect(judged and window.field("verdict") == "CNP valid!",
                       "%r: the panel judged %r with the verdict %r, not %s as valid"
                       % (typed, acc.text_of(window.judged_label), window.field("verdict"),
                          VALID_CNP))
        results.expect(acc.text_of(window.validate_entry()) == typed,
                       "%r: the entry now holds %r, not what was typed"
                       % (typed, acc.text_of(window.validate_entry())))


# Invalid texts, and what their reason line has to name, worked out by hand.
INVALID_CASES = [
    # (typed, judged, patterns the reason must contain, what they stand for)
    (WRONG_CONTROL_DIGIT, WRONG_CONTROL_DIGIT, [r"\b5\b", r"\b4\b"],
     "the control digit written (5) and the one expected (4)"),
    ("180010122114", "180010122114", [r"\b12\b"], "the 12 characters typed"),
    # 30 February 1980, with the control digit that fits: sum 155, 155 mod 11 = 1.
    ("1800230221141", "1800230221141", [r"\b30\b"], "the day 30 that February lacks"),
]


def test_invalid_reasons(window, results):
    window.validate(VALID_CNP, VALID_CNP)
    valid_reason = acc.text_of(window.reason_label()).strip()
    results.expect(valid_reason, "for the valid %s the reason line is empty: it should say "
                                 "in words that the CNP is valid" % VALID_CNP)
    for typed, judged, patterns, facts in INVALID_CASES:
        if not results.expect(window.validate(typed, judged),
                              "%r: the panel shows %r as the judged text"
                              % (typed, acc.text_of(window.judged_label))):
            continue
        results.expect(window.field("verdict") == "CNP invalid!",
                       "%r: the verdict reads %r" % (typed, window.field("verdict")))
        reason = acc.text_of(window.reason_label()).strip()
        results.expect(reason and reason != valid_reason,
                       "%r: the reason line reads %r; a screen reader user learns nothing of "
                       "why the CNP is invalid" % (typed, reason))
        results.expect(all(re.search(pattern, reason) for pattern in patterns),
                       "%r: the reason line %r does not name %s" % (typed, reason, facts))


def test_verdict_icon_named(window, results):
    """The icon beside the verdict, whose shape tells it on a screen without
    colour, tells it to a screen reader by its name."""
    for typed, name in ((VALID_CNP, "CNP valid"), (WRONG_CONTROL_DIGIT, "CNP invalid")):
        window.validate(typed, typed)
        showing = [found for found in window.all_of(acc.pyatspi.ROLE_ICON, acc.pyatspi.ROLE_IMAGE)
                   if acc.has_state(found, acc.pyatspi.STATE_SHOWING)]
        named = [found for found in showing if acc.name_of(found) == name]
        if results.expect(len(named) == 1,
                          "%r: the pictures showing are named %r; none says %r"
                          % (typed, [acc.name_of(found) for found in showing], name)):
            width, height = named[0].queryImage().getImageSize()
            results.expect(width > 0 and height > 0,
                           "%r: the icon named %r has no size (%d x %d)" % (typed, name, width, height))


def test_wrong_length_after_valid(window, results):
    window.validate(VALID_CNP, VALID_CNP)
    twelve = VALID_CNP[:12]
    results.expect(window.validate(twelve, twelve),
                   "after a valid CNP, %r leaves %r as the judged text" %
                   (twelve, acc.text_of(window.judged_label)))
    for field in FIELD_NAMES:
        results.expect(cleared(window.field(field)),
                       "after a valid CNP and then %r, the %s still reads %r: the fields of "
                       "the earlier CNP are read out beside the new verdict"
                       % (twelve, field, window.field(field)))
    results.expect(window.field("verdict") == "CNP invalid!",
                   "%r: the verdict reads %r" % (twelve, window.field("verdict")))
    results.expect(acc.text_of(window.reason_label()).strip(),
                   "%r: the reason line is empty" % twelve)


def test_enter_validates(window, results):
    """Enter in the CNP entry validates, as the validate button does."""
    window.validate(VALID_CNP, VALID_CNP)
    entry = window.validate_entry()
    entry.queryComponent().grabFocus()
    entry.queryEditableText().setTextContents(WRONG_CONTROL_DIGIT)
    acc.press_key(acc.KEY_RETURN)
    results.expect(acc.wait_until(
        lambda: acc.text_of(window.judged_label) == WRONG_CONTROL_DIGIT, ACTION_TIMEOUT_S),
        "Enter in the CNP entry did not validate %s" % WRONG_CONTROL_DIGIT)


# Years the calendar reaches from the keyboard (Ctrl+Up/Down move it by a
# year) just outside the years a CNP can carry.
REFUSED_YEARS = [
    # (edge year, key, refused year)
    (HIGHEST_YEAR, acc.KEY_DOWN, HIGHEST_YEAR + 1),
    (LOWEST_YEAR, acc.KEY_UP, LOWEST_YEAR - 1),
]


def test_years_outside_range_refused(window, results):
    window.choose_values_mode()
    year_spin = window.year_spin()
    entry = window.generated_entry()
    for edge, key, refused in REFUSED_YEARS:
        year_spin.queryValue().currentValue = edge
        window.generate()
        results.expect(acc.wait_until(lambda: window.generated_year() == edge,
                                      ACTION_TIMEOUT_S),
                       "with %d in the year spin button Genereaza CNP shows %r, not a CNP "
                       "for %d" % (edge, acc.text_of(entry), edge))
        window.calendar().queryComponent().grabFocus()
        acc.press_key(key, acc.CONTROL_MASK)
        if not results.expect(acc.wait_until(
                lambda: re.search(r"\b%d\b" % refused, window.calendar_text()),
                ACTION_TIMEOUT_S),
                "the calendar does not read %d after Ctrl+%s from %d (it reads %r)"
                % (refused, "Down" if key == acc.KEY_DOWN else "Up", edge,
                   window.calendar_text())):
            continue
        window.generate()
        results.expect(acc.wait_until(lambda: acc.text_of(entry) == "", ACTION_TIMEOUT_S),
                       "with %d on the calendar the generated CNP's entry shows %r" %
                       (refused, acc.text_of(entry)))
        message = [text for text in window.shown()
                   if re.search(r"\b%d\b" % refused, text)
                   and re.search(r"\b%d\b" % LOWEST_YEAR, text)
                   and re.search(r"\b%d\b" % HIGHEST_YEAR, text)]
        results.expect(message,
                       "with %d on the calendar no text in the window names the refused year "
                       "and the years %d-%d a CNP can carry; the window reads %r"
                       % (refused, LOWEST_YEAR, HIGHEST_YEAR, window.shown()))


def test_control_q_quits(window, results):
    """Last: Ctrl+Q ends the program as the quit menu item does."""
    window.validate_entry().queryComponent().grabFocus()
    acc.press_key(acc.KEY_Q, acc.CONTROL_MASK)
    status = window.program.wait_for_exit(EXIT_TIMEOUT_S)
    results.expect(status == 0,
                   "Ctrl+Q did not end the program with status 0 (%s)"
                   % ("still running" if status is None else
                      "status %d; a sanitizer's report, if any, is above" % status))


TESTS = [
    test_controls_named_and_captioned,
    test_keyboard_mnemonics,
    test_validate_panel_reading_order,
    test_no_label_greyed_alone,
    test_spaces_and_dashes_ignored,
    test_invalid_reasons,
    test_verdict_icon_named,
    test_wrong_length_after_valid,
    test_enter_validates,
    test_calendar_date_readable,
    test_years_outside_range_refused,
    test_control_q_quits,
]


class OutOfTime(BaseException):
    """Raised by the alarm; not an Exception, so that no check swallows it."""


def run_checks(program_path, tests, results):
    environment = acc.bridge_environment()
    try:
        program = acc.RunningProgram([program_path], environment, STARTUP_TIMEOUT_S)
    except acc.ProgramError as error:
        results.test = "start-up"
        results.expect(False, str(error))
        return
    window = Window(program)
    try:
        for test in tests:
            results.test = test.__name__
            if not program.alive():
                results.expect(False, "the program has ended (status %d); not run"
                               % program.process.returncode)
                continue
            started = time.monotonic()
            try:
                test(window, results)
            except Exception as error:
                results.expect(False, "stopped: %s: %s" % (type(error).__name__, error))
                traceback.print_exc()
            print("ran %s in %.1f s" % (test.__name__, time.monotonic() - started), flush=True)
    finally:
        program.stop()


def run(program_path, chosen):
    tests = [test for test in TESTS if not chosen or test.__name__ in chosen]
    unknown = set(chosen) - {test.__name__ for test in TESTS}
    if unknown:
        print("no such check: %s" % ", ".join(sorted(unknown)))
        return 2

    def out_of_time(signum, frame):
        raise OutOfTime()

    results = Results()
    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(CHECKS_TIMEOUT_S)
    try:
        run_checks(program_path, tests, results)
    except OutOfTime:
        results.expect(False, "the checks did not finish within %d s" % CHECKS_TIMEOUT_S)
    finally:
        signal.alarm(0)
    print("%d passed, %d failed" % (results.passed, results.failed), flush=True)
    return 0 if results.failed == 0 else 1
