#!/usr/bin/env python3
"""Runs one ctest entry under its limit, a limit of the machine's time.

Usage: test-entry.py --name NAME --limit SECONDS --outer SECONDS -- COMMAND...

An entry's limit (--limit, from the rule of cmake/ZcTargets.cmake) is what
it may take on the machine the costs files were measured on, quiet. This
machine may be slower (its speed, measured once: tools/test-machine.py
--speed, or ZC_TEST_MACHINE_SPEED) and may be busy, as it starts or later;
so the entry's time is counted on a clock of its own, the machine's time,
which runs at the clock's rate divided by the scale: the speed (or
ZC_TEST_TIME_SCALE where set, which wins) times the stretch that the
entry's own processes and threads are held back by as they run. The
stretch is looked at every half second from the scheduler's figures of
each of their threads (the processor time it had, the time it waited on a
run queue or under its cgroup's quota): the time lost is their waits,
shared out over the threads that wanted a processor at once (each wanting
one at most: a wait is said as its thread runs again, so that one a look
cuts through is said at the next, and what a look cannot lose goes on to
the next), and the stretch is the time on the clock over the time not
lost. A test that
waits (for a child, for the X server, hung on a lock) wants no processor
and is not stretched; one that computes beside busy loops on its processor
is, by as many as there are. The stretch rises at once and falls over
seconds.

The entry ends once its machine's time passes its limit, or once it has run
--outer seconds on the clock whatever the scale (a hang ends within that,
however starved the machine), after it has said which test was under way
and where each of its threads stood. Its tests' own waits and watchdogs
read the same clock (ZC_TEST_CLOCK: a file this script rewrites at every
look, "machine-nanoseconds clock-nanoseconds scale-millionths
limits-scale-millionths": the machine's time at the clock's
CLOCK_MONOTONIC time, the scale it runs at from there, and the scale for a
limit a test hands on to be counted on the clock, the greatest of the last
seconds'; platform/testing/Waits.h), so that a hung test's guard ends it
first and names it.

The entry's output (its standard output and error, in one stream) goes to
this script's standard output as it comes; its exit status, or the signal
that ended it, is this script's. As it ends, an entry whose environment
says its time on a busy machine (ZC_TEST_BUSY_SECONDS) adds a line
"name machine-seconds busy-seconds clock-seconds" to the run's
zc-entry-times.txt in TMPDIR, which tools/check-entry-costs.py holds to
the costs.
"""

import argparse
import fcntl
import importlib.util
import os
import re
import select
import signal
import subprocess
import sys
import time

# How often the entry's threads are looked at, in seconds.
LOOK = 0.5
# The most a stretch is taken for: past it a hang's end is the outer limit's.
MOST_STRETCH = 32.0
# Seconds over which a stretch that falls is followed.
FALL = 5.0
# What a look at where each thread stood may take, at most, before the end.
STACKS_SECONDS = 30

# What the machine gives a run (tools/test-machine.py): its speed, and the
# reading of a file of /proc.
_SPEC = importlib.util.spec_from_file_location(
    "test_machine", os.path.join(os.path.dirname(os.path.abspath(__file__)), "test-machine.py"))
MACHINE = importlib.util.module_from_spec(_SPEC)
_SPEC.loader.exec_module(MACHINE)
read = MACHINE.read

RUN_LINE = re.compile(rb"^\[ RUN      \] (\S+)")
DONE_LINE = re.compile(rb"^\[ +(OK|FAILED) +\] (\S+)")


def number_at_start(text):
    """The number a value starts with ("2.5" of "2.5x"), None where none."""
    match = re.match(r"[0-9]+(\.[0-9]*)?", text or "")
    return float(match.group(0)) if match else None


def machine_speed(tmpdir):
    """How many times slower than the costs' machine this one runs: the
    environment's ZC_TEST_MACHINE_SPEED, else measured once for the run's
    temporary folder and kept there."""
    given = number_at_start(os.environ.get("ZC_TEST_MACHINE_SPEED"))
    if given is not None:
        return given
    machine = MACHINE
    if tmpdir is None:
        return machine.speed()
    kept = os.path.join(tmpdir, "zc-machine-speed")
    try:
        with open(kept + ".lock", "a") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            try:
                with open(kept) as file:
                    return float(file.read())
            except (OSError, ValueError):
                pass
            speed = machine.speed()
            with open(kept + ".new", "w") as file:
                file.write(f"{speed:.3f}\n")
            os.replace(kept + ".new", kept)
            return speed
    except OSError:
        return machine.speed()


def threads_of(root):
    """Every thread of the process `root` and of its descendants, with its
    processor time and its waits for a processor, in nanoseconds:
    {(pid, tid): (ran, waited)}."""
    found = {}
    pending = [root]
    while pending:
        pid = pending.pop()
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            task = f"/proc/{pid}/task/{tid}"
            figures = (read(task + "/schedstat") or "").split()
            if len(figures) >= 2:
                found[(pid, tid)] = (int(figures[0]), int(figures[1]))
            pending.extend(int(child) for child in (read(task + "/children") or "").split())
    return found


def lost_between(before, after, seconds):
    """What the threads' waits for a processor lost of the `seconds` between
    two looks, in nanoseconds. The waits of threads that wanted a processor
    together are lost together, so their sum is shared out over how many
    wanted one at once (their processor time and waits over the seconds),
    where that is more than one; a thread wants one processor at most. The
    scheduler adds a wait to a thread's figures only as the thread runs
    again, so that a wait a look cuts through is said at the next: a
    thread's figures past the seconds are such a wait, not a second
    processor wanted."""
    waited = 0
    wanted = 0.0
    span = seconds * 1e9
    if span <= 0:
        return 0.0
    for thread, (now_ran, now_waited) in after.items():
        then_ran, then_waited = before.get(thread, (0, 0))
        if now_ran < then_ran or now_waited < then_waited:  # a thread number used again
            then_ran = then_waited = 0
        waited += now_waited - then_waited
        wanted += min(1.0, (now_ran - then_ran + now_waited - then_waited) / span)
    return waited / max(1.0, wanted)


class Clock:
    """The machine's time of the entry, and the file its tests read it from.
    It runs on from the monotonic clock's time over the base scale as the
    entry starts, where the tests' waits count it without a file (the
    environment's ZC_TEST_TIME_SCALE alone), so that a look at either
    agrees until the load stretches it."""

    def __init__(self, path, base):
        self.path = path
        self.base = base
        self.at = time.monotonic_ns()
        self.machine_ns = int(self.at / base)
        self.started_ns = self.machine_ns
        self.stretch = 1.0
        self.falling = 1.0
        # Lost time a look could not take (past MOST_STRETCH), taken at the
        # next: a wait said late belongs to the look before.
        self.carried = 0.0
        self.write()

    def scale(self):
        """The scale the clock runs at from the last look."""
        return self.base * self.stretch

    def limits_scale(self):
        """The scale for a limit counted on the clock from now: the greatest
        of the last seconds' (it rises at once and falls over seconds)."""
        return self.base * max(self.stretch, self.falling)

    def advance(self, lost):
        """To now, by the nanoseconds the threads' waits lost since the last
        look (with what the look before could not take, up to a look's
        worth): the stretch is the time on the clock over the time not lost.
        From now on the file says the clock runs at that stretch (a test
        that reads it between two looks is at most a look's difference
        off)."""
        now = time.monotonic_ns()
        seconds = (now - self.at) / 1e9
        span = seconds * 1e9
        lost += self.carried
        taken = min(lost, span * (1 - 1 / MOST_STRETCH))
        self.carried = min(lost - taken, LOOK * 1e9)
        stretch = span / (span - taken) if span > 0 else 1.0
        self.machine_ns += int((now - self.at) / (self.base * stretch))
        self.at = now
        self.stretch = stretch
        self.falling = max(stretch, self.falling + (stretch - self.falling) * min(1.0, seconds / FALL))
        self.write()

    def write(self):
        if self.path is None:
            return
        try:
            with open(self.path + ".new", "w") as file:
                file.write(f"{self.machine_ns} {self.at} {int(self.scale() * 1e6)} {int(self.limits_scale() * 1e6)}\n")
            os.chmod(self.path + ".new", 0o644)
            os.replace(self.path + ".new", self.path)
        except OSError:
            pass  # the temporary folder emptied meanwhile (temporary_folder_emptied)

    def remove(self):
        if self.path is None:
            return
        for path in (self.path, self.path + ".new"):
            try:
                os.unlink(path)
            except OSError:
                pass


def living(root):
    """The processes of the entry that have not ended (zombies, which their
    parents reap, left out)."""
    found = []
    for pid in sorted({pid for pid, _ in threads_of(root)}):
        stat = read(f"/proc/{pid}/stat") or ""
        if stat[stat.rfind(")") + 2:stat.rfind(")") + 3] not in ("", "Z", "X"):
            found.append(pid)
    return found


def signal_all(pids, number):
    for pid in pids:
        try:
            os.kill(pid, number)
        except OSError:
            pass


def where_each_thread_stood(root, out):
    """Each process of the entry and each of its threads as they stand:
    name, state and system call from /proc; then, with every process
    stopped where it stood (so that nothing goes on while the stacks are
    read), gdb's stacks where gdb is installed."""
    pids = living(root)
    for pid in pids:
        command = (read(f"/proc/{pid}/cmdline") or "").replace("\0", " ").strip()
        out.write(f"test-entry: process {pid}: {command}\n")
        try:
            tids = sorted(os.listdir(f"/proc/{pid}/task"), key=int)
        except OSError:
            continue
        for tid in tids:
            task = f"/proc/{pid}/task/{tid}"
            stat = read(task + "/stat") or ""
            name = (read(task + "/comm") or "").strip()
            state = stat[stat.rfind(")") + 2:stat.rfind(")") + 3] if ")" in stat else "?"
            call = (read(task + "/syscall") or "").split(" ")[0].strip()
            out.write(f"test-entry:   thread {tid} {name} {state} syscall {call}\n")
    out.flush()
    for _ in range(2):  # and what they started meanwhile
        signal_all(living(root), signal.SIGSTOP)
    gdb = next((os.path.join(folder, "gdb") for folder in os.environ.get("PATH", "").split(os.pathsep)
                if os.access(os.path.join(folder, "gdb"), os.X_OK)), None)
    if gdb is None:
        return
    end = time.monotonic() + STACKS_SECONDS
    for pid in pids:
        left = end - time.monotonic()
        if left <= 0:
            out.write("test-entry: (no time left for the other stacks)\n")
            break
        try:
            stacks = subprocess.run([gdb, "-batch", "-nx", "-p", str(pid), "-ex", "thread apply all bt"],
                                    stdin=subprocess.DEVNULL, capture_output=True, timeout=left)
            out.write(f"test-entry: stacks of process {pid}:\n")
            out.write(stacks.stdout.decode(errors="replace"))
        except (OSError, subprocess.TimeoutExpired):
            out.write(f"test-entry: (gdb gave no stacks of process {pid})\n")
    out.flush()


def kill_all(root):
    """Kills the entry's processes until none is left."""
    for _ in range(20):
        pids = living(root)
        if not pids:
            return
        signal_all(pids, signal.SIGKILL)
        time.sleep(0.05)


class Output:
    """The entry's output passed on as it comes, and the test under way in
    it (GoogleTest's "[ RUN      ]" line without its "[       OK ]" or
    "[  FAILED  ]" yet)."""

    def __init__(self, stream, out):
        self.stream = stream
        self.out = out
        self.open = True
        self.partial = b""
        self.under_way = None
        os.set_blocking(stream, False)

    def pass_on(self, wait, child=None):
        """What has come, or comes within `wait` seconds; with the stream
        closed, `child`'s end is waited for as long."""
        if not self.open:
            try:
                if child is not None:
                    child.wait(timeout=wait)
                else:
                    time.sleep(wait)
            except subprocess.TimeoutExpired:
                pass
            return False
        ready, _, _ = select.select([self.stream], [], [], wait)
        if not ready:
            return False
        try:
            data = os.read(self.stream, 65536)
        except BlockingIOError:
            return False
        if not data:
            self.open = False  # every writer closed it; the entry may go on
            return False
        self.out.write(data)
        self.out.flush()
        lines = (self.partial + data).split(b"\n")
        self.partial = lines.pop()[-4096:]
        for line in lines:
            run = RUN_LINE.match(line)
            if run:
                self.under_way = run.group(1).decode(errors="replace")
            elif DONE_LINE.match(line):
                self.under_way = None
        return True

    def pass_on_the_rest(self):
        """What the entry wrote before it ended, as far as it goes: a process
        it left behind may hold the stream open, and is not waited for."""
        end = time.monotonic() + 2
        while self.open and time.monotonic() < end and self.pass_on(0.1):
            pass


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--name", required=True)
    parser.add_argument("--limit", type=float, required=True)
    parser.add_argument("--outer", type=float, required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    command = arguments.command[1:] if arguments.command[:1] == ["--"] else arguments.command
    if not command:
        parser.error("no command")
    tmpdir = os.environ.get("TMPDIR")
    if tmpdir is None or not os.path.isdir(tmpdir) or not os.access(tmpdir, os.W_OK):
        tmpdir = None
    user_scale = number_at_start(os.environ.get("ZC_TEST_TIME_SCALE"))
    if user_scale is not None:
        base = max(1.0, user_scale)
    else:
        base = max(1.0, machine_speed(tmpdir))
    clock = Clock(os.path.join(tmpdir, f"zc-clock-{os.getpid()}") if tmpdir else None, base)
    environment = dict(os.environ)
    environment["ZC_TEST_TIME_SCALE"] = f"{base:.3f}"
    if clock.path:
        environment["ZC_TEST_CLOCK"] = clock.path
    start = time.monotonic()
    try:
        child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, env=environment)
    except OSError as error:
        clock.remove()
        print(f"test-entry: {arguments.name}: could not start {command[0]}: {error}", flush=True)
        return 127

    def ended_by_signal(number, _frame):
        kill_all(child.pid)
        clock.remove()
        signal.signal(number, signal.SIG_DFL)
        os.kill(os.getpid(), number)

    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, ended_by_signal)

    output = Output(child.stdout.fileno(), sys.stdout.buffer)
    threads = threads_of(child.pid)
    looked = time.monotonic()
    why = None
    while child.poll() is None:
        output.pass_on(max(0.0, looked + LOOK - time.monotonic()), child)
        now = time.monotonic()
        if now >= looked + LOOK:
            seen = threads_of(child.pid)
            clock.advance(lost_between(threads, seen, now - looked))
            threads, looked = seen, now
        if clock.machine_ns - clock.started_ns >= arguments.limit * 1e9:
            why = (f"its limit of {arguments.limit:g} s of the machine's time, after {now - start:.1f} s on "
                   f"the clock (the machine's speed {base:g}, the scale now {clock.limits_scale():.2f})")
        elif now - start >= arguments.outer:
            why = (f"the outer limit of {arguments.outer:g} s on the clock, having had "
                   f"{(clock.machine_ns - clock.started_ns) / 1e9:.1f} s of its {arguments.limit:g} s of the "
                   f"machine's time (the scale now {clock.limits_scale():.2f})")
        if why:
            break
    if why:
        text = sys.stdout
        text.write(f"\ntest-entry: {arguments.name} reached {why}; "
                   f"{'the test under way: ' + output.under_way if output.under_way else 'no test was under way'}\n")
        where_each_thread_stood(child.pid, text)
        kill_all(child.pid)
        child.wait()
        output.pass_on_the_rest()
        text.write(f"test-entry: {arguments.name} ended at {why}\n")
        text.flush()
        clock.remove()
        return 124
    output.pass_on_the_rest()
    status = child.wait()
    clock.advance(lost_between(threads, {}, time.monotonic() - looked))
    busy = number_at_start(os.environ.get("ZC_TEST_BUSY_SECONDS"))
    if tmpdir is not None and busy is not None:
        try:
            with open(os.path.join(tmpdir, "zc-entry-times.txt"), "a") as times:
                times.write(f"{arguments.name} {(clock.machine_ns - clock.started_ns) / 1e9:.3f} {busy:g} "
                            f"{time.monotonic() - start:.3f}\n")
        except OSError:
            pass
    clock.remove()
    if status < 0:
        signal.signal(-status, signal.SIG_DFL)
        os.kill(os.getpid(), -status)
    return status


if __name__ == "__main__":
    sys.exit(main())
