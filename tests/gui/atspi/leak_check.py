#!/usr/bin/python3
"""In the sanitizer build: the project's leak suppressions hide the copies
of a tooltip that GTK 2's accessibility layer loses, and still report what
a handler of ours loses while it runs below the accessibility bridge.

    leak_check.py PROGRAM

PROGRAM is leak_below_bridge, built with the sanitizers. Run with
LSAN_OPTIONS naming scripts/lsan.supp and print_suppressions=1.
"""
import os
import re
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import session  # noqa: E402

INSIDE_SESSION = "CNP_LEAK_CHECK_PRIVATE_SESSION"
TIMEOUT_S = 50
STARTUP_TIMEOUT_S = 20
EXIT_TIMEOUT_S = 20

# The handler loses 13 bytes from operator new and 30 from g_strdup.
HANDLER_LEAKS = ["Direct leak of 13 byte", "Direct leak of 30 byte"]
HANDLER = "loseMemoryBelowBridge"
TOOLTIP_GETTER = "gtk_widget_get_tooltip_text"


def leak_reports(report):
    """Each leak of the report with its stack, suppressed ones excluded."""
    reported = report.split("Suppressions used:")[0]
    return re.findall(r"(?:Direct|Indirect) leak of .*?(?=\n\n|\Z)", reported, re.S)


def drive_and_read_report(program):
    import accessible as acc

    with tempfile.TemporaryFile(mode="w+") as errors:
        running = acc.RunningProgram([program], acc.bridge_environment(),
                                     STARTUP_TIMEOUT_S, stderr=errors)
        try:
            entry = next(found for found in running.objects()
                         if acc.role_of(found) == acc.pyatspi.ROLE_TEXT)
            acc.description_of(entry)
            entry.queryEditableText().setTextContents("typed through the bridge")
            acc.press(entry)
            status = running.wait_for_exit(EXIT_TIMEOUT_S)
        finally:
            running.stop()
        errors.seek(0)
        return status, errors.read()


def check(program):
    status, report = drive_and_read_report(program)
    leaks = leak_reports(report)
    suppressed = report.split("Suppressions used:")[1] if "Suppressions used:" in report else ""
    checks = [(status is not None, "the program did not end after its entry was activated")]
    for expected in HANDLER_LEAKS:
        found = [leak for leak in leaks if leak.startswith(expected) and HANDLER in leak]
        checks.append((found, "the handler's block (%s) is not reported under the "
                              "suppressions" % expected))
        checks.append((any("libatk-bridge" in leak for leak in found),
                       "the handler's block (%s) was not lost below the bridge's frames, so "
                       "this run shows nothing about leaks there" % expected))
    checks.append((not any(TOOLTIP_GETTER in leak for leak in leaks),
                   "the tooltip copies that the accessibility layer loses are reported"))
    checks.append((TOOLTIP_GETTER in suppressed,
                   "the suppression of %s was not used: no tooltip copy was lost, so this "
                   "run shows nothing about it" % TOOLTIP_GETTER))
    failures = [message for passed, message in checks if not passed]
    for failure in failures:
        print("FAIL: %s" % failure)
    if failures:
        print(report)
    print("%d passed, %d failed" % (len(checks) - len(failures), len(failures)))
    return 1 if failures else 0


def main(arguments):
    if len(arguments) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(arguments[0])
    if os.environ.get(INSIDE_SESSION) == "1":
        return check(program)
    try:
        return session.run_inside_private_session(
            os.path.abspath(__file__), [program], INSIDE_SESSION, TIMEOUT_S)
    except session.SessionError as error:
        print("FAIL: %s" % error)
        print("0 passed, 1 failed")
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
