"""The Dask recipe of docs/python.md, run as written on a LocalCluster of
two worker processes over a CSV of 2 million rows, equals the same judging
in one process."""

import os
import signal

import pandas as pd
import pytest
from dask import distributed

import cnp
from readme_examples import examples

ROWS = 2_000_000
TIME_LIMIT = 600  # seconds for the whole recipe, cluster start and stop included


def write_clients(path):
    valid = cnp.Generator(2024).generate(ROWS // 2)
    wrong = [text[:12] + str((int(text[12]) + 3) % 10) for text in valid[: ROWS // 4]]
    odd = ["1 800101-221144", "", "18001O1221144", "1800101221144ă"] * (ROWS // 16)
    cnps = valid + wrong + odd
    frame = pd.DataFrame({"id": range(len(cnps)), "cnp": cnps, "city": "Cluj-Napoca"})
    frame.to_csv(path, index=False)


class RecordingCluster(distributed.LocalCluster):
    """A LocalCluster that notes where its scheduler and workers listen
    before it closes."""

    seen: list = []

    def close(self, *args, **kwargs):
        if self.status.name == "running":
            workers = self.scheduler_info.get("workers", {})
            RecordingCluster.seen.append({
                "scheduler": self.scheduler_address,
                "workers": sorted(workers),
                # Each worker runs in a process of its own under a nanny.
                "pids": {nanny.pid for nanny in self.workers.values()},
            })
        return super().close(*args, **kwargs)


def alarm(signum, frame):
    raise TimeoutError(f"the Dask recipe took more than {TIME_LIMIT} s")


def test_dask_recipe_equals_one_process(source_dir, tmp_path, monkeypatch):
    (recipe,) = [code for code, _ in examples(source_dir / "docs/python.md") if "LocalCluster" in code]
    monkeypatch.chdir(tmp_path)
    write_clients(tmp_path / "clients.csv")
    monkeypatch.setattr(distributed, "LocalCluster", RecordingCluster)
    RecordingCluster.seen.clear()

    namespace = {"__name__": "__readme__"}
    previous = signal.signal(signal.SIGALRM, alarm)
    signal.alarm(TIME_LIMIT)
    try:
        exec(compile(recipe, "docs/python.md Dask recipe", "exec"), namespace)
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGALRM, previous)

    (cluster,) = RecordingCluster.seen
    assert cluster["scheduler"].startswith("tcp://127.0.0.1:")
    assert len(cluster["workers"]) == 2
    assert all(address.startswith("tcp://127.0.0.1:") for address in cluster["workers"])
    assert len(cluster["pids"]) == 2 and None not in cluster["pids"]
    assert os.getpid() not in cluster["pids"]

    result = namespace["result"]
    clients = pd.read_csv(tmp_path / "clients.csv", dtype={"cnp": "string"})
    assert namespace["clients"].npartitions >= 4
    expected = namespace["judge_partition"](clients)
    assert len(result) == ROWS
    pd.testing.assert_frame_equal(result.reset_index(drop=True), expected.reset_index(drop=True))
    # Judged as given: the text with separators is invalid, and pandas
    # reads the empty field as missing.
    assert result["valid"].sum() == ROWS // 2
    assert result["valid"].isna().sum() == ROWS // 16
