"""The Dask recipe, python/examples/judge_on_dask.py, run as a reader runs
it: as a program of its own, over a CSV of 2 million rows, on a
LocalCluster of two worker processes. It ends in its time without an
error, writes what judging the whole file in one process gives, and every
socket its processes listen on is on the loopback address."""

import importlib.util
import os
import signal
import subprocess
import sys
import time

import pandas as pd
import psutil

import cnp

ROWS = 2_000_000
TIME_LIMIT = 600  # seconds for the whole recipe, cluster start and stop included
LOOPBACK = {"127.0.0.1", "::1"}


def write_clients(path):
    valid = cnp.Generator(2024).generate(ROWS // 2)
    wrong = [text[:12] + str((int(text[12]) + 3) % 10) for text in valid[: ROWS // 4]]
    odd = ["1 800101-221144", "", "18001O1221144", "1800101221144ă"] * (ROWS // 16)
    cnps = valid + wrong + odd
    frame = pd.DataFrame({"id": range(len(cnps)), "cnp": cnps, "city": "Cluj-Napoca"})
    frame.to_csv(path, index=False)


def recipe_path(source_dir):
    return source_dir / "python" / "examples" / "judge_on_dask.py"


def recipe_module(source_dir):
    """The recipe imported, not run: its functions without a cluster."""
    spec = importlib.util.spec_from_file_location("judge_on_dask", recipe_path(source_dir))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def listening(root):
    """(pid, address) of every socket the process and its descendants
    listen on now."""
    try:
        processes = [root, *root.children(recursive=True)]
    except psutil.NoSuchProcess:
        return set()
    found = set()
    for process in processes:
        try:
            connections = process.connections(kind="inet")
        except psutil.NoSuchProcess:
            continue
        found |= {(process.pid, connection.laddr) for connection in connections
                  if connection.status == psutil.CONN_LISTEN}
    return found


def run_watching_listeners(arguments, directory):
    """Runs the program to its end, noting every socket its processes
    listened on: its status, its pid and the sockets. Kills its whole
    session when it overruns TIME_LIMIT."""
    with open(directory / "stdout.txt", "wb") as out, open(directory / "stderr.txt", "wb") as err:
        program = subprocess.Popen(arguments, cwd=directory, stdout=out, stderr=err, start_new_session=True)
    root = psutil.Process(program.pid)
    seen = set()
    deadline = time.monotonic() + TIME_LIMIT
    try:
        while program.poll() is None:
            assert time.monotonic() < deadline, f"the Dask recipe took more than {TIME_LIMIT} s"
            seen |= listening(root)
            time.sleep(0.05)
    finally:
        if program.poll() is None:
            os.killpg(program.pid, signal.SIGKILL)
            program.wait()
    return program.returncode, program.pid, seen


def test_dask_recipe_as_a_program(source_dir, tmp_path):
    write_clients(tmp_path / "clients.csv")
    status, program, seen = run_watching_listeners(
        [sys.executable, str(recipe_path(source_dir)), "clients.csv", "judged.csv"], tmp_path)
    errors = (tmp_path / "stderr.txt").read_text()
    assert status == 0, errors[-4000:]
    assert "Traceback" not in errors and "Error" not in errors, errors[-4000:]

    # The program holds the scheduler and the nannies, each worker runs in
    # a process of its own: all listen, on the loopback address alone.
    assert all(address.ip in LOOPBACK for _, address in seen), sorted(seen)
    # The program: the scheduler's TCP and HTTP servers and a nanny per
    # worker; each worker: its TCP and HTTP servers.
    per_process = {}
    for pid, _ in seen:
        per_process[pid] = per_process.get(pid, 0) + 1
    assert per_process.pop(program) == 4, sorted(seen)
    assert list(per_process.values()) == [2, 2], sorted(seen)
    assert os.getpid() not in per_process

    recipe = recipe_module(source_dir)
    assert recipe.read_clients(tmp_path / "clients.csv").npartitions >= 4
    clients = pd.read_csv(tmp_path / "clients.csv", dtype={"cnp": "string"})
    expected = recipe.judge_partition(clients)
    # Judged as given: the text with separators is invalid, and pandas
    # reads the empty field as missing.
    assert expected["valid"].sum() == ROWS // 2
    assert expected["valid"].isna().sum() == ROWS // 16
    counts = expected["valid"].value_counts(dropna=False)
    assert (tmp_path / "stdout.txt").read_text() == f"{counts}\n"
    expected.to_csv(tmp_path / "expected.csv", index=False)
    assert (tmp_path / "judged.csv").read_bytes() == (tmp_path / "expected.csv").read_bytes()


def test_recipe_refuses_other_arguments(source_dir, tmp_path):
    finished = subprocess.run([sys.executable, str(recipe_path(source_dir))], cwd=tmp_path, capture_output=True,
                              text=True, timeout=120)
    assert finished.returncode == 1
    assert finished.stderr.startswith("usage: ") and "CLIENTS.csv [OUTPUT.csv]" in finished.stderr
