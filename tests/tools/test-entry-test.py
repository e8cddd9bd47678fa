#!/usr/bin/env python3
"""tools/test-entry.py on planted machines: an entry's limit is of the
machine's time. A test that computes gets its limit's worth of processor
time (times the machine's speed) however many busy loops share its
processor, from the start or from a moment on, and under a cgroup's quota;
a test that waits (hung) ends at its limit times the speed; the outer limit
ends a hang whatever the scale; the clock the tests read follows the load;
the entry's status, output, record and the test under way come through;
the check of a run's records (check-entry-costs.py) fails an entry that
took more of the machine's time than its cost allows; and the script's
accounting of planted looks counts each thread's processor time not lost,
its waits said late as the scheduler says them.

Each case runs on a processor of its own where the machine has enough, its
busy loops pinned beside it. Its bounds are of its child's time from the
child's start, with room for what the machine does to it beside the loops
planted: the time the child is held otherwise than by a processor, and
its waits for one, as an entry's limit has."""

import importlib.util
import os
import queue
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
import types

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "test-entry.py")

# What a case's child says of itself, as it starts ("started") and as it
# goes on ("figures"): its processor time, its waits for a processor (the
# scheduler's, /proc/self/schedstat) and the monotonic clock, in seconds.
# A case's bounds are of its child's time from its start (the script's own
# start on a busy processor is no part of an entry's limit), and its waits
# stretch its time on the clock as they stretch the entry's limit.
FIGURES = """
import sys, time
def say(word):
    try:
        with open("/proc/self/schedstat") as file:
            waited = int(file.read().split()[1]) / 1e9
    except (OSError, IndexError, ValueError):
        waited = 0.0
    sys.stdout.write(f"{word} {time.process_time()} {waited} {time.monotonic()}\\n")
    sys.stdout.flush()
say("started")
"""

# Computes until it is killed, saying its figures every 20 ms. A pipe, not
# a file: a write to a file may wait on the disk, which a machine busy with
# other work's files makes long, and such a wait is the entry's time but no
# processor time, so the test would read the disk's load for the wrapper's
# fault (the time it is held otherwise, neither running nor waiting for a
# processor, is counted with its processor time).
SPIN = FIGURES + """
last = 0.0
while True:
    if time.monotonic() - last >= 0.02:
        last = time.monotonic()
        say("figures")
"""

# Asleep but for a look every 0.1 s, as a hung test's watchdog looks.
LOOKS = FIGURES + """
while True:
    time.sleep(0.1)
    say("figures")
"""

# Asleep (hung).
WAITS = FIGURES + """
time.sleep(1000)
"""

# Computes for 3 s on the clock, reading the clock of the entry as the tests
# do; prints the most its scale was.
READ_CLOCK = """
import os, time
end = time.monotonic() + 3
most = 0.0
while time.monotonic() < end:
    try:
        with open(os.environ["ZC_TEST_CLOCK"]) as file:
            most = max(most, int(file.read().split()[2]) / 1e6)
    except (OSError, KeyError, IndexError, ValueError):
        pass
    for _ in range(20000):
        pass
print(f"most scale {most:.2f}")
"""


def pinned(cpu):
    return lambda: os.sched_setaffinity(0, {cpu})


class Loops:
    """Busy loops on one processor, from a moment on, until stopped."""

    def __init__(self, cpu, count, after=0.0):
        self.loops = []
        self.stopped = threading.Event()
        self.cpu, self.count = cpu, count
        self.thread = threading.Thread(target=self.run, args=(after,))
        self.thread.start()

    def run(self, after):
        if self.stopped.wait(after):
            return
        for _ in range(self.count):
            self.loops.append(subprocess.Popen(["sh", "-c", "while :; do :; done"], preexec_fn=pinned(self.cpu)))

    def stop(self):
        self.stopped.set()
        self.thread.join()
        for loop in self.loops:
            loop.kill()
            loop.wait()


def read(path):
    try:
        with open(path) as file:
            return file.read()
    except OSError:
        return ""


def make_quota(name, share):
    """A cgroup of its own holding `share` of a processor: the file a
    process is moved into it by, and a function that takes it away again;
    (None, why) where none can be made here (not root, no cpu controller)."""
    v1 = "/sys/fs/cgroup/cpu"
    if os.path.exists(os.path.join(v1, "cpu.cfs_quota_us")):
        folder, files = v1, {"cpu.cfs_period_us": "100000", "cpu.cfs_quota_us": str(int(100000 * share))}
    elif "cpu" in read("/sys/fs/cgroup/cgroup.subtree_control").split():
        folder, files = "/sys/fs/cgroup", {"cpu.max": f"{int(100000 * share)} 100000"}
    else:
        return None, "no cpu controller to make a cgroup with a quota of processor time"
    group = os.path.join(folder, name)
    try:
        os.mkdir(group)
    except OSError as error:
        return None, f"no cgroup could be made ({error})"

    def remove():
        for _ in range(50):
            try:
                os.rmdir(group)
                return
            except OSError:
                time.sleep(0.1)

    try:
        for file, value in files.items():
            with open(os.path.join(group, file), "w") as out:
                out.write(value)
    except OSError as error:
        remove()
        return None, f"the cgroup's quota could not be set ({error})"
    return os.path.join(group, "cgroup.procs"), remove


# what; the command ("spin", "sleep", "clock" or a shell line); the limit
# and outer limit in seconds; the environment beside; busy loops on the
# case's processor (how many, from how many seconds on); a cgroup quota
# (a processor's share); and what must hold of the run: the status, the
# processor time the command had (spin), the seconds on the clock (for a
# test that computes, at least what the loops or the quota stretch it to,
# and however much more the machine's other work does, short of the outer
# limit), and what the output holds.
CASES = [
    dict(what="a test that computes on a quiet machine gets its limit's worth of processor time",
         command="spin", limit=1.0, processor=(0.7, 1.6), status=124, says="its limit of 1 s"),
    dict(what="on a machine three times slower, three times that", command="spin", limit=1.0,
         environment={"ZC_TEST_MACHINE_SPEED": "3"}, processor=(2.1, 4.8), status=124),
    dict(what="beside two busy loops on its processor from the start, the same processor time", command="spin",
         limit=1.0, loops=(2, 0.0), processor=(0.7, 1.6), clock=(2.0, 100.0), status=124),
    dict(what="three busy loops coming onto its processor after a second: the same", command="spin", limit=3.0,
         loops=(3, 1.0), processor=(2.1, 4.8), clock=(6.0, 100.0), status=124),
    dict(what="under a cgroup's quota of a quarter of a processor: the same", command="spin", limit=1.0,
         quota=0.25, processor=(0.7, 1.6), clock=(2.5, 100.0), status=124),
    dict(what="three busy processes of its own beside it on its processor: it runs at a quarter, the same",
         command="spin beside three", limit=1.0, processor=(0.7, 1.6), clock=(2.8, 100.0), status=124),
    dict(what="a hung test whose watchdog looks every 0.1 s beside busy loops still ends at its limit",
         command="looks", limit=1.0, loops=(2, 0.0), clock=(1.0, 4.0), status=124),
    dict(what="a test that waits (hung) ends at its limit on a quiet machine", command="sleep", limit=1.0,
         clock=(1.0, 4.0), status=124),
    dict(what="and at its limit times the speed on a machine three times slower", command="sleep", limit=1.0,
         environment={"ZC_TEST_MACHINE_SPEED": "3"}, clock=(3.0, 7.0), status=124),
    dict(what="ZC_TEST_TIME_SCALE set wins over the speed", command="sleep", limit=1.0,
         environment={"ZC_TEST_MACHINE_SPEED": "1", "ZC_TEST_TIME_SCALE": "3"}, clock=(3.0, 7.0), status=124),
    dict(what="the outer limit ends a hang whatever its limit", command="sleep", limit=100.0, outer=2.0,
         clock=(2.0, 6.0), status=124, says="the outer limit of 2 s"),
    dict(what="the clock the tests read follows busy loops on their processor", command="clock", limit=60.0,
         loops=(2, 0.0), status=0, says=re.compile(r"most scale ([2-9]|[1-9][0-9])\.")),
    dict(what="an entry that ends by itself: its status and output come through, its time is recorded",
         command="echo '[ RUN      ] Suite.Ends'; echo '[       OK ] Suite.Ends'; exit 3", limit=60.0,
         environment={"ZC_TEST_BUSY_SECONDS": "7"}, status=3, says="[       OK ] Suite.Ends",
         record=re.compile(r"^case \d+\.\d+ 7 \d+\.\d+$")),
    dict(what="an entry a signal ends is ended by it", command="kill -SEGV $$", limit=60.0,
         status=-signal.SIGSEGV),
    dict(what="a hang names the test under way", command="echo '[ RUN      ] Suite.Hangs'; exec sleep 100",
         limit=1.0, status=124, says="the test under way: Suite.Hangs"),
]


# The script's accounting of looks the scheduler's figures are planted in:
# what, each look's seconds and its threads' figures since the look before
# (processor time and waits, in seconds), and the machine's time it must
# count over them (at a speed of 1), within a hundredth of a second. The
# scheduler adds a wait to a thread's figures only as it runs again, so a
# wait a look cuts through is said at the next: on a processor busy with
# other work in sessions of its own, a test that computed was given 0.53 of
# its 1 s of processor time where such waits were shared out as if more
# threads had waited, and dropped past the most a look can lose.
ACCOUNTING = [
    ("a thread beside three busy loops, a wait said a look late: its processor time",
     [(0.5, {1: (0.125, 0.125)}), (0.5, {1: (0.125, 0.625)}), (0.5, {1: (0.125, 0.375)}),
      (0.5, {1: (0.125, 0.375)})], 0.5),
    ("a thread beside two busy loops, a wait said a look late past the most a look can lose",
     [(0.5, {1: (1 / 6, 0.4 / 3)}), (0.5, {1: (1 / 6, 1.6 / 3)}), (0.5, {1: (1 / 6, 1 / 3)}),
      (0.5, {1: (1 / 6, 1 / 3)})], 2 / 3),
    ("four threads of its own sharing one processor: a quarter each",
     [(0.5, {n: (0.125, 0.375) for n in range(4)}), (0.5, {n: (0.125, 0.375) for n in range(4)})], 0.25),
    ("a thread asleep: the time on the clock", [(0.5, {1: (0.0, 0.0)}), (0.5, {1: (0.0, 0.0)})], 1.0),
    ("a watchdog that looks and waits a little", [(0.5, {1: (0.001, 0.05)}), (0.5, {1: (0.001, 0.05)})], 0.9),
]


def check_accounting():
    """What is wrong with the script's machine time over planted looks."""
    spec = importlib.util.spec_from_file_location("test_entry", SCRIPT)
    entry = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(entry)
    wrong = []
    for what, looks, expected in ACCOUNTING:
        now = [0]
        entry.time = types.SimpleNamespace(monotonic_ns=lambda: now[0])
        clock = entry.Clock(None, 1.0)
        before = {}
        after = {}
        for seconds, figures in looks:
            for thread, (ran, waited) in figures.items():
                then = after.get(thread, (0, 0))
                after[thread] = (then[0] + int(ran * 1e9), then[1] + int(waited * 1e9))
            now[0] += int(seconds * 1e9)
            clock.advance(entry.lost_between(before, after, seconds))
            before = dict(after)
        counted = (clock.machine_ns - clock.started_ns) / 1e9
        if abs(counted - expected) > 0.01:
            wrong.append(f"{what}: counted {counted:.3f} s of the machine's time, not {expected:g}")
    return wrong


CHECK = os.path.join(HERE, "check-entry-costs.py")

# The check of a run's records against the costs (check-entry-costs.py):
# what, the records, and whether it passes.
RECORDS = [
    ("an entry within its busy time", "a 12.5 20 30.1\n", True),
    ("an entry past its busy time", "a 20.5 20 41.0\n", False),
    ("an entry without a cost line that takes under a second", "a 0.8 0 0.9\n", True),
    ("an entry without a cost line that takes more", "a 1.2 0 1.3\n", False),
    ("a record not of its form", "a 12.5\n", False),
    ("no entry ran", None, True),
]


def check_records(work):
    """What is wrong with the check's verdicts on made-up records."""
    wrong = []
    for what, records, passes in RECORDS:
        path = os.path.join(work, "zc-entry-times.txt")
        if os.path.exists(path):
            os.unlink(path)
        if records is not None:
            with open(path, "w") as file:
                file.write(records)
        run = subprocess.run([sys.executable, CHECK, path], capture_output=True, text=True)
        if (run.returncode == 0) != passes:
            wrong.append(f"{what}: the check {'failed' if run.returncode else 'passed'} ({run.stdout.strip()})")
    return wrong


def run_case(case, cpu, work):
    """What is wrong with the case's run on processor `cpu`, None where
    nothing is."""
    environment = dict(os.environ)
    for name in ("ZC_TEST_TIME_SCALE", "ZC_TEST_BUSY_SECONDS", "ZC_TEST_CLOCK"):
        environment.pop(name, None)
    environment["ZC_TEST_MACHINE_SPEED"] = "1"
    environment["TMPDIR"] = work
    environment.update(case.get("environment", {}))
    command = case["command"]
    if command == "spin":
        command = [sys.executable, "-c", SPIN]
    elif command == "spin beside three":
        command = ["sh", "-c", 'for i in 1 2 3; do (while :; do :; done) & done; exec "$@"', "sh",
                   sys.executable, "-c", SPIN]
    elif command == "looks":
        command = [sys.executable, "-c", LOOKS]
    elif command == "sleep":
        command = [sys.executable, "-c", WAITS]
    elif command == "clock":
        command = [sys.executable, "-c", READ_CLOCK]
    else:
        command = ["sh", "-c", command]
    remove = None
    if "quota" in case:
        procs, remove = make_quota(f"zc-test-entry-{os.getpid()}-{cpu}", case["quota"])
        if procs is None:
            return "not run: " + remove
        command = ["sh", "-c", f'echo $$ > "{procs}" && exec "$@"', "sh"] + command
    loops = Loops(cpu, *case["loops"]) if "loops" in case else None
    start = time.monotonic()
    # The time on the clock until the script says it reached a limit (what
    # it writes of the threads after that takes time of its own), else
    # until it ended: of the monotonic clock, from the script's start.
    took = None
    lines = []
    try:
        run = subprocess.Popen([sys.executable, SCRIPT, "--name", "case", "--limit", str(case["limit"]),
                                "--outer", str(case.get("outer", 120)), "--"] + command, env=environment,
                               preexec_fn=pinned(cpu), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        for line in run.stdout:
            if took is None and line.startswith(b"test-entry: case reached"):
                took = time.monotonic() - start
            lines.append(line)
        status = run.wait()
    finally:
        if took is None:
            took = time.monotonic() - start
        if loops:
            loops.stop()
        if remove and not isinstance(remove, str):
            remove()
    said = b"".join(lines).decode(errors="replace")
    wrong = []
    if status != case["status"]:
        wrong.append(f"ended with status {status}, not {case['status']}")
    figures = {word: [float(n) for n in numbers.split()] for word, numbers in
               re.findall(r"^(started|figures) ([0-9.]+ [0-9.]+ [0-9.]+)$", said, re.MULTILINE)}
    said = re.sub(r"^(started|figures) [0-9. ]+\n", "", said, flags=re.MULTILINE)
    started = figures.get("started")
    last = figures.get("figures", started)
    # From the child's start: its time on the clock, its waits, and the
    # time it did not wait for a processor (its processor time, and any it
    # was held otherwise: a page read from a busy disk). The least a case
    # takes is of the script's time, whose clock starts before the child.
    waited = last[1] - started[1] if started else 0.0
    since = took - (started[2] - start if started else 0.0)
    if "processor" in case:
        had = last[0] if last else 0.0
        # (The scheduler's waits may run a little past the clock: a held
        # time is counted only where the two leave one.)
        ran = last[0] - started[0] if started else 0.0
        counted = ran + max(0.0, last[2] - started[2] - ran - waited) if started else 0.0
        least, most = case["processor"]
        if not (least <= counted and had <= most):
            wrong.append(f"had {had:.2f} s of processor time ({counted:.2f} s of its time not waiting for a "
                         f"processor), not {least:g} to {most:g}")
    if "clock" in case:
        least, most = case["clock"]
        if not (least <= took and since <= most + waited):
            wrong.append(f"took {took:.2f} s on the clock, {since:.2f} s from its child's start, not {least:g} to "
                         f"{most:g} and the child's {waited:.2f} s of waits for a processor")
    says = case.get("says")
    if isinstance(says, str) and says not in said or hasattr(says, "search") and not says.search(said):
        wrong.append(f"did not say {getattr(says, 'pattern', says)!r}")
    if "record" in case:
        try:
            with open(os.path.join(work, "zc-entry-times.txt")) as file:
                recorded = file.read().strip()
        except OSError:
            recorded = ""
        if not case["record"].match(recorded):
            wrong.append(f"recorded {recorded!r}")
    if wrong:
        return "; ".join(wrong) + " (its output: " + said.strip()[:600] + ")"
    return None


def main():
    cpus = sorted(os.sched_getaffinity(0))
    pending = queue.Queue()
    for index, case in enumerate(CASES):
        pending.put((index, case))
    results = {}

    def worker(cpu):
        while True:
            try:
                index, case = pending.get_nowait()
            except queue.Empty:
                return
            with tempfile.TemporaryDirectory() as work:
                results[index] = run_case(case, cpu, work)

    # A processor a case, as many at once as there are processors, the last
    # ones first (the first are where a machine's other work most often is).
    workers = [threading.Thread(target=worker, args=(cpu,)) for cpu in reversed(cpus[-len(CASES):])]
    for thread in workers:
        thread.start()
    for thread in workers:
        thread.join()
    with tempfile.TemporaryDirectory() as work:
        wrong = check_records(work) + check_accounting()
    for failure in wrong:
        print(failure)
    failed, not_run = len(wrong), 0
    for index, case in enumerate(CASES):
        result = results.get(index)
        if result is None:
            continue
        if result.startswith("not run: "):
            not_run += 1
            print(f"{case['what']}: {result}")
            continue
        failed += 1
        print(f"{case['what']}: {result}")
    count = len(CASES) + len(RECORDS) + len(ACCOUNTING)
    print(f"{count - failed - not_run} passed, {failed} failed" + (f" ({not_run} not run)" if not_run else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
