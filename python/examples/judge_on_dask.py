"""Judges and decodes the CNP column of a CSV file on a Dask cluster of two
worker processes on this machine: each worker makes one decode_many call
per partition of 16 MB. Prints how many rows are valid, invalid and
missing, and writes the rows with their decoded fields to OUTPUT if given.

    python3 judge_on_dask.py clients.csv [judged.csv]

Everything the cluster starts listens on 127.0.0.1 alone: the scheduler,
the nannies, the workers, and the HTTP servers of the scheduler and the
workers, which Dask starts even without a dashboard, on every address
unless given one.
"""

import sys

import dask.dataframe as dd
from dask.distributed import Client, LocalCluster

import cnp

LOOPBACK = "127.0.0.1"


def judge_partition(partition):
    """The rows of one partition with the decoded fields of their CNP."""
    return partition.join(cnp.decode_many(partition["cnp"]))


def read_clients(path):
    """The CSV file at path in partitions of 16 MB, its CNPs as text."""
    return dd.read_csv(path, dtype={"cnp": "string"}, blocksize="16MB")


def judge_file(path):
    """The rows of the CSV file at path with the decoded fields of their CNP."""
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host=LOOPBACK,
                      dashboard_address=f"{LOOPBACK}:0", worker_dashboard_address=f"{LOOPBACK}:0") as cluster, \
            Client(cluster):
        return read_clients(path).map_partitions(judge_partition).compute()


# Each worker process imports this file again: the cluster is started only
# when it runs as the program.
if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(f"usage: {sys.argv[0]} CLIENTS.csv [OUTPUT.csv]")
    result = judge_file(sys.argv[1])
    print(result["valid"].value_counts(dropna=False))
    if len(sys.argv) == 3:
        result.to_csv(sys.argv[2], index=False)
