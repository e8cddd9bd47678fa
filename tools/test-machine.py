#!/usr/bin/env python3
"""What the machine a test run starts on gives it: the processors the run
may use and its speed against the machine the costs files were measured
on, printed as "processors speed" for ./test.sh.

Usage: test-machine.py [--proc DIR] [--cgroup DIR] [--cpus LIST] [--reference SECONDS]
       test-machine.py --speed [--reference SECONDS]
       test-machine.py --calibrate

The processors: those the run's affinity lets it run on (taskset, a
cgroup's cpuset), fewer where its cgroup's quota of processor time
(cpu.max, or cpu.cfs_quota_us) holds it to fewer. The speed: how many
times the processor time of a fixed piece of work (the calibration) is
what it took on the costs' machine (REFERENCE_SECONDS): 2 on a machine
half as fast. A thread's processor time leaves out its waits for a
processor, so that the other work beside it, a quota and the load later
on hardly change it: the entries' limits follow those as the tests run
(tools/test-entry.py; docs/testing.md, "Limits").

--proc, --cgroup and --cpus read a made-up machine (the tests of this
script): its /proc, its cgroup file system and the run's processors
("0-3,8"); --reference is another calibration time of the costs'
machine. --speed prints the speed alone; --calibrate the calibration's
processor time on this machine, the figure REFERENCE_SECONDS holds for
the machine the costs were measured on.
"""

import argparse
import os
import sys
import time

# The calibration's processor time, in seconds, on the machine the costs
# files were measured on (--calibrate there, whenever they are measured
# again).
REFERENCE_SECONDS = 0.037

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


def calibration_seconds(runs=7):
    """The median processor time of `runs` runs of the calibration, a loop
    of integer work. (A processor whose other half, on a machine of two
    threads a core, runs other work meanwhile gives each run about twice
    the time, as it gives the tests' own work; the median is the time as
    it mostly was.)"""
    spent = []
    for _ in range(runs):
        start = time.process_time()
        value = 0
        for step in range(1_000_000):
            value = (value * 31 + step) & 0xFFFFFF
        spent.append(time.process_time() - start)
    return sorted(spent)[len(spent) // 2]


def speed(reference=REFERENCE_SECONDS):
    """How many times slower than the costs' machine this one computes."""
    return calibration_seconds() / reference


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--proc", default="/proc")
    parser.add_argument("--cgroup", default="/sys/fs/cgroup")
    parser.add_argument("--cpus")
    parser.add_argument("--reference", type=float, default=REFERENCE_SECONDS)
    parser.add_argument("--speed", action="store_true")
    parser.add_argument("--calibrate", action="store_true")
    arguments = parser.parse_args()
    if arguments.calibrate:
        print(f"{calibration_seconds():.4f}")
        return 0
    measured = speed(arguments.reference)
    if arguments.speed:
        print(f"{measured:.2f}")
        return 0
    cpus = cpu_list(arguments.cpus) if arguments.cpus else set(os.sched_getaffinity(0))
    processors = len(cpus)
    quota = quota_processors(arguments.proc, arguments.cgroup)
    if quota is not None:
        processors = max(1, min(processors, int(quota + 0.5)))
    print(f"{processors} {measured:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
