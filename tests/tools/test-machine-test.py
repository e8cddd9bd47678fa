#!/usr/bin/env python3
"""tools/test-machine.py read on made-up machines: the processors a run may
use and the scale of its limits, from the threads other work has waiting
for or on the run's processors and from its cgroup's quota."""

import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "test-machine.py")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as file:
        file.write(text)


def machine(root, threads, cgroup="0::/\n", cgroup_files=None):
    """A /proc of one process a thread, each (command, state, allowed
    processors), and a cgroup file system of `cgroup_files`."""
    proc = os.path.join(root, "proc")
    write(os.path.join(proc, "self", "cgroup"), cgroup)
    for pid, (command, state, allowed) in enumerate(threads, start=100):
        task = os.path.join(proc, str(pid), "task", str(pid))
        write(os.path.join(task, "stat"), f"{pid} ({command}) {state} 1 {pid} {pid} 0 -1\n")
        write(os.path.join(task, "status"), f"Name:\t{command}\nState:\t{state}\nCpus_allowed_list:\t{allowed}\n")
    for path, text in (cgroup_files or {}).items():
        write(os.path.join(root, "cgroup", path), text)
    return proc, os.path.join(root, "cgroup")


LOOP = ("sh", "R", "0-3")
CASES = [
    # what, the run's processors, threads, cgroup, its files, what is printed
    ("a quiet machine", "0-3", [("sleeper", "S", "0-15")] * 20, None, None, "4 1.0"),
    ("three busy loops on each of the run's processors", "0-3", [LOOP] * 12, None, None, "4 4.0"),
    ("busy loops pinned to processors the run may not use", "0-3", [("sh", "R", "8-11")] * 12, None, None, "4 1.0"),
    ("threads that may run anywhere, counted for the run's share of their processors", "0-3",
     [("cc1plus", "R", "0-15")] * 8, None, None, "4 1.5"),
    ("a command whose name looks like a runnable state", "0-3", [("a) R (b", "S", "0-3")] * 4, None, None, "4 1.0"),
    ("a quota of two processors' time in the unified hierarchy", "0-7", [], "0::/run/tests\n",
     {"run/tests/cpu.max": "200000 100000\n"}, "2 1.0"),
    ("a quota of the cgroup above the run's", "0-7", [], "0::/run/tests\n",
     {"run/cpu.max": "300000 100000\n", "run/tests/cpu.max": "max 100000\n"}, "3 1.0"),
    ("quotas of the run's cgroup and the one above, the least holding", "0-7", [], "0::/run/tests\n",
     {"run/cpu.max": "600000 100000\n", "run/tests/cpu.max": "200000 100000\n"}, "2 1.0"),
    ("a quota of one and a half processors' time in the cpu controller's hierarchy", "0-7", [],
     "1:cpu,cpuacct:/job\n", {"cpu,cpuacct/job/cpu.cfs_quota_us": "150000\n",
                               "cpu,cpuacct/job/cpu.cfs_period_us": "100000\n"}, "2 1.0"),
    ("no quota (-1) in the cpu controller's hierarchy", "0-7", [], "1:cpu:/\n",
     {"cpu/cpu.cfs_quota_us": "-1\n", "cpu/cpu.cfs_period_us": "100000\n"}, "8 1.0"),
]


def main():
    failed = 0
    for what, cpus, threads, cgroup, files, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            proc, cgroups = machine(root, threads, cgroup or "0::/\n", files)
            got = subprocess.run([sys.executable, SCRIPT, "--proc", proc, "--cgroup", cgroups, "--cpus", cpus,
                                  "--samples", "1"], capture_output=True, text=True)
            printed = got.stdout.strip()
            if got.returncode != 0 or printed != expected:
                failed += 1
                print(f"{what}: printed \"{printed}\" (status {got.returncode}{got.stderr and ', ' + got.stderr}), "
                      f"not \"{expected}\"")
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
