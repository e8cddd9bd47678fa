#!/usr/bin/env python3
"""What the machine a test run starts on gives it: the processors the run
may use and the scale of the tests' limits (ZC_TEST_TIME_SCALE), printed as
"processors scale" for ./test.sh.

Usage: test-machine.py [--proc DIR] [--cgroup DIR] [--cpus LIST] [--samples N]

The processors: those the run's affinity lets it run on (taskset, a
cgroup's cpuset), fewer where its cgroup's quota of processor time
(cpu.max, or cpu.cfs_quota_us) holds it to fewer. The scale: how far the
other work on those processors as the run starts stretches a thread that
needs a processor, 1 plus the threads of other programs waiting for or on
one of them, for each of them. A thread counts on the run's processors for
the share of its own processors that are the run's (one pinned to a
processor of the run's counts whole, one that may run anywhere on a
machine of 15 processors, 8 of them the run's, counts 8/15), looked at
every 0.1 s for 2 s. So a quiet machine gives 1, and three busy loops on
each of the run's processors give 4. The waits of the tests and ctest's
limits are multiplied by it (docs/testing.md, "Limits").

--proc, --cgroup and --cpus read a made-up machine (the tests of this
script): its /proc, its cgroup file system and the run's processors
("0-3,8"); --samples the looks taken.
"""

import argparse
import os
import sys
import time


def cpu_list(text):
    """The processors of a list as the kernel writes one ("0-3,8")."""
    cpus = set()
    for part in text.strip().split(","):
        if not part:
            continue
        first, _, last = part.partition("-")
        cpus.update(range(int(first), int(last or first) + 1))
    return cpus


def read(path):
    try:
        with open(path) as file:
            return file.read()
    except OSError:
        return None


def quota_processors(proc, cgroup_root):
    """The processors' worth of time the run's cgroup and those above it
    allow it (the least of them), None where none is set."""
    least = None
    for line in (read(os.path.join(proc, "self", "cgroup")) or "").splitlines():
        fields = line.split(":", 2)
        if len(fields) != 3:
            continue
        controllers, path = fields[1], fields[2].lstrip("/")
        if controllers == "":  # the unified hierarchy
            files = [("cpu.max", None)]
            base = cgroup_root
        elif "cpu" in controllers.split(","):
            files = [("cpu.cfs_quota_us", "cpu.cfs_period_us")]
            base = os.path.join(cgroup_root, controllers)
        else:
            continue
        parts = path.split("/") if path else []
        for depth in range(len(parts), -1, -1):
            folder = os.path.join(base, *parts[:depth])
            for quota_file, period_file in files:
                if period_file is None:
                    text = (read(os.path.join(folder, quota_file)) or "").split()
                    if len(text) != 2 or text[0] == "max":
                        continue
                    quota, period = int(text[0]), int(text[1])
                else:
                    quota_text = read(os.path.join(folder, quota_file))
                    period_text = read(os.path.join(folder, period_file))
                    if quota_text is None or period_text is None or int(quota_text) <= 0:
                        continue
                    quota, period = int(quota_text), int(period_text)
                if period > 0:
                    worth = quota / period
                    least = worth if least is None else min(least, worth)
    return least


def runnable_on(proc, cpus, own):
    """The threads of other processes waiting for or on a processor, each
    counted for the share of its own processors that are among `cpus`."""
    found = 0.0
    try:
        pids = [entry for entry in os.listdir(proc) if entry.isdigit()]
    except OSError:
        return 0.0
    for pid in pids:
        if int(pid) == own:
            continue
        tasks = os.path.join(proc, pid, "task")
        try:
            tids = os.listdir(tasks)
        except OSError:
            continue
        for tid in tids:
            stat = read(os.path.join(tasks, tid, "stat"))
            # The state follows the command's name, which may hold spaces
            # and ')'.
            if stat is None or stat[stat.rfind(")") + 2:stat.rfind(")") + 3] != "R":
                continue
            allowed = None
            for line in (read(os.path.join(tasks, tid, "status")) or "").splitlines():
                if line.startswith("Cpus_allowed_list:"):
                    allowed = cpu_list(line.split(":", 1)[1])
            if allowed:
                found += len(allowed & cpus) / len(allowed)
    return found


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--proc", default="/proc")
    parser.add_argument("--cgroup", default="/sys/fs/cgroup")
    parser.add_argument("--cpus")
    parser.add_argument("--samples", type=int, default=20)
    arguments = parser.parse_args()
    cpus = cpu_list(arguments.cpus) if arguments.cpus else set(os.sched_getaffinity(0))
    processors = len(cpus)
    quota = quota_processors(arguments.proc, arguments.cgroup)
    if quota is not None:
        processors = max(1, min(processors, int(quota + 0.5)))
    own = os.getpid() if arguments.proc == "/proc" else -1
    runnable = 0.0
    for sample in range(arguments.samples):
        if sample:
            time.sleep(0.1)
        runnable += runnable_on(arguments.proc, cpus, own)
    runnable /= max(1, arguments.samples)
    scale = 1 + runnable / len(cpus)
    print(f"{processors} {scale:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
