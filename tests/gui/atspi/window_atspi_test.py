#!/usr/bin/python3
"""The cnp-gui window as a screen reader meets it.

Starts the real program with the accessibility bridge inside a display and
a session bus of its own, and drives and reads it only through AT-SPI: the
accessible tree, names, relations, actions, values, editable text and
synthesised keys. Ends with a line "N passed, N failed" and exits non-zero
when any check failed.

    window_atspi_test.py PROGRAM [CHECK...]

PROGRAM runs in the current working directory, where it finds gui.glade.
Naming checks (e.g. test_control_q_quits) runs only those, in suite order.
"""
import os
import sys

# The suite runs from the source tree: leave no compiled files in it.
sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import session  # noqa: E402

INSIDE_SESSION = "CNP_ATSPI_PRIVATE_SESSION"
SUITE_TIMEOUT_S = 55


def main(arguments):
    if not arguments:
        print(__doc__, file=sys.stderr)
        return 2
    program, chosen = os.path.abspath(arguments[0]), arguments[1:]
    if os.environ.get(INSIDE_SESSION) == "1":
        try:
            import window_checks
        except ImportError as error:
            print("FAIL: %s (Debian packages python3-pyatspi and python3-stdnum; run "
                  "with /usr/bin/python3)" % error)
            print("0 passed, 1 failed")
            return 1
        return window_checks.run(program, chosen)
    try:
        return session.run_inside_private_session(
            os.path.abspath(__file__), [program] + chosen, INSIDE_SESSION, SUITE_TIMEOUT_S)
    except session.SessionError as error:
        print("FAIL: %s" % error)
        print("0 passed, 1 failed")
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
