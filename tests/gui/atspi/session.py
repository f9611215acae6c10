"""A display and a session bus of the suite's own, with the accessibility bus
that D-Bus starts inside it.

The keys the suite synthesises go to whichever window holds the focus of the
display, and on a display shared with other tests that may be another
program's window. Every run therefore gets a private Xvfb, which picks a
free display number itself (-displayfd), and a private D-Bus session on it,
whose accessibility bus carries only the program under test.
"""
import os
import select
import signal
import subprocess
import sys
import time

DISPLAY_TIMEOUT_S = 10
GROUP_EXIT_TIMEOUT_S = 2


class SessionError(Exception):
    pass


def start_private_display():
    """Starts Xvfb on a free display; returns (process, ':N')."""
    read_end, write_end = os.pipe()
    try:
        # -noreset: Xvfb otherwise resets whenever its last client leaves and
        # refuses connections while it does, which a program starting at that
        # moment meets as "cannot open display".
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
             "-screen", "0", "1280x1024x24"],
            pass_fds=(write_end,),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except FileNotFoundError:
        raise SessionError("Xvfb is not installed (Debian package xvfb)")
    finally:
        os.close(write_end)
    with os.fdopen(read_end) as announced:
        ready, _, _ = select.select([announced], [], [], DISPLAY_TIMEOUT_S)
        number = announced.readline().strip() if ready else ""
    if not number.isdigit():
        server.kill()
        server.wait()
        raise SessionError("Xvfb did not announce a display within %d s" % DISPLAY_TIMEOUT_S)
    return server, ":" + number


def living_members(group):
    """Processes of the group that still run (ended ones waiting to be
    reaped by init do not count)."""
    living = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        state, process_group = fields[0], int(fields[2])
        if process_group == group and state != "Z":
            living.append(int(entry))
    return living


def end_group(group):
    """Waits briefly for what D-Bus started in the group (the accessibility
    bus and its registry) to follow the bus out, then ends what is left, so
    that nothing outlives the run or still talks to the display when it
    closes."""
    deadline = time.monotonic() + GROUP_EXIT_TIMEOUT_S
    while living_members(group) and time.monotonic() < deadline:
        time.sleep(0.05)
    for pid in living_members(group):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def run_inside_private_session(script, arguments, marker, timeout_s):
    """Runs `script arguments` under a private display and session bus and
    returns its exit status."""
    server, display = start_private_display()
    environment = dict(os.environ, DISPLAY=display)
    environment[marker] = "1"
    for inherited in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "XAUTHORITY"):
        environment.pop(inherited, None)
    command = ["dbus-run-session", "--", sys.executable, script] + arguments
    try:
        # A group of its own, so that a run past its time is ended whole:
        # the bus daemons and the program under test with it.
        suite = subprocess.Popen(command, env=environment, start_new_session=True)
        try:
            status = suite.wait(timeout=timeout_s)
        except subprocess.TimeoutExpired:
            os.killpg(suite.pid, signal.SIGKILL)
            suite.wait()
            print("FAIL: the suite did not finish within %d s" % timeout_s, flush=True)
            return 1
        end_group(suite.pid)
        if server.poll() is not None:
            print("FAIL: the private X server on %s ended during the run (status %d)"
                  % (display, server.returncode), flush=True)
            return status or 1
        return status
    except FileNotFoundError:
        raise SessionError("dbus-run-session is not installed (Debian package dbus)")
    finally:
        server.terminate()
        server.wait()
