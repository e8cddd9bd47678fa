#!/usr/bin/env python3
"""tools/test-machine.py read on made-up machines: the processors a run may
use, from its affinity and its cgroup's quota; and on this one: its speed
against the costs' machine, planted as a costs' machine of another
calibration time, and its calibration timed by the processor time it took,
whatever waits for the processor it had beside other work."""

import os
import resource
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


CASES = [
    # what, the run's processors, threads, cgroup, its files, the processors printed
    ("a quiet machine", "0-3", [("sleeper", "S", "0-15")] * 20, None, None, 4),
    ("busy loops on the run's processors change nothing", "0-3", [("sh", "R", "0-3")] * 12, None, None, 4),
    ("a quota of two processors' time in the unified hierarchy", "0-7", [], "0::/run/tests\n",
     {"run/tests/cpu.max": "200000 100000\n"}, 2),
    ("a quota of the cgroup above the run's", "0-7", [], "0::/run/tests\n",
     {"run/cpu.max": "300000 100000\n", "run/tests/cpu.max": "max 100000\n"}, 3),
    ("quotas of the run's cgroup and the one above, the least holding", "0-7", [], "0::/run/tests\n",
     {"run/cpu.max": "600000 100000\n", "run/tests/cpu.max": "200000 100000\n"}, 2),
    ("a quota of one and a half processors' time in the cpu controller's hierarchy", "0-7", [],
     "1:cpu,cpuacct:/job\n", {"cpu,cpuacct/job/cpu.cfs_quota_us": "150000\n",
                               "cpu,cpuacct/job/cpu.cfs_period_us": "100000\n"}, 2),
    ("no quota (-1) in the cpu controller's hierarchy", "0-7", [], "1:cpu:/\n",
     {"cpu/cpu.cfs_quota_us": "-1\n", "cpu/cpu.cfs_period_us": "100000\n"}, 8),
]

# what, the costs' machine's calibration time as a share of this one's, and
# the least and most speed printed (the calibration's time on a shared
# machine moves by up to twice from one moment to the next, as the other
# halves of its processors' cores are busy or not).
SPEEDS = [
    ("a machine as fast as the costs' machine", 1.0, 0.4, 2.5),
    ("a machine four times slower than the costs' machine", 1 / 4, 1.6, 12.0),
]


# The calibration's runs (calibration_seconds), each timed.
CALIBRATION_RUNS = 7
# Busy loops beside the calibration on its one processor: on the clock it
# takes about three times its processor time.
BESIDE = 2


def calibration_beside_busy_loops():
    """The calibration beside BESIDE busy loops on one processor of the
    run's: what it printed, times its runs, as a share of the processor
    time its whole process took (its start and its runs), or a failure."""
    processor = max(os.sched_getaffinity(0))
    pinned = lambda: os.sched_setaffinity(0, {processor})  # noqa: E731
    loops = [subprocess.Popen([sys.executable, "-c", "while True: pass"], preexec_fn=pinned)
             for _ in range(BESIDE)]
    try:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        got = subprocess.run([sys.executable, SCRIPT, "--calibrate"], capture_output=True, text=True,
                             preexec_fn=pinned)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    finally:
        for loop in loops:
            loop.kill()
            loop.wait()
    if got.returncode != 0:
        return None, f"--calibrate beside busy loops: status {got.returncode} {got.stderr}"
    spent = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return float(got.stdout) * CALIBRATION_RUNS / spent, None


def run(arguments):
    got = subprocess.run([sys.executable, SCRIPT] + arguments, capture_output=True, text=True)
    return got.returncode, got.stdout.strip(), got.stderr


def main():
    failed = []
    for what, cpus, threads, cgroup, files, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            proc, cgroups = machine(root, threads, cgroup or "0::/\n", files)
            status, printed, errors = run(["--proc", proc, "--cgroup", cgroups, "--cpus", cpus])
            fields = printed.split()
            if status != 0 or len(fields) != 2 or fields[0] != str(expected):
                failed.append(f"{what}: printed \"{printed}\" (status {status}{errors and ', ' + errors}), "
                              f"not {expected} processors")
    status, calibration, errors = run(["--calibrate"])
    if status != 0:
        failed.append(f"--calibrate: status {status} {errors}")
    else:
        for what, share, least, most in SPEEDS:
            status, printed, errors = run(["--speed", "--reference", str(float(calibration) * share)])
            if status != 0 or not least <= float(printed) <= most:
                failed.append(f"{what}: speed \"{printed}\" (status {status}{errors and ', ' + errors}), "
                              f"not {least:g} to {most:g}")
    # Timed on the clock, the calibration would read the other work beside
    # it (about three times its processor time here) and the limits made
    # from it would grow with the load they already follow.
    share, failure = calibration_beside_busy_loops()
    if failure:
        failed.append(failure)
    elif share > 1.3:
        failed.append(f"the calibration beside {BESIDE} busy loops on its processor read {share:.2f} times "
                      f"the processor time it took: timed on the clock, not by its processor time")
    for failure in failed:
        print(failure)
    count = len(CASES) + len(SPEEDS) + 1
    print(f"{count - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
