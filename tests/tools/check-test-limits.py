#!/usr/bin/env python3
"""Holds every ctest entry of a build tree to the rule of its limits.

Usage: check-test-limits.py CTEST BUILD-TREE

Every entry runs under tools/test-entry.py with a limit of the machine's
time (--limit) and says what it takes on a busy machine
(ZC_TEST_BUSY_SECONDS in its environment, which zc_test_entries and
zc_test_command of cmake/ZcTargets.cmake set from the tree's costs file)
and its tests' own guard (ZC_TEST_GUARD_SECONDS: the plain limit of their
waits, a display test's watchdog); the limit is at least twice its busy
time and at least its busy time and the guard, so that a hung test is
ended by its own guard, which names it, before the script ends the entry.
Its outer limit on the clock (--outer) ends a hang however starved the
machine, and ctest's own limit (TIMEOUT) lies past that, for the script
to say what hung before it ends the entry. An entry added without the
helpers, or whose limits were set by hand afterwards, fails here by name.
"""

import json
import subprocess
import sys


def entries(ctest, tree):
    """Each entry's command and properties as ctest reads the tree."""
    listed = subprocess.run([ctest, "--show-only=json-v1", "--test-dir", tree], check=True, capture_output=True,
                            text=True).stdout
    return {test["name"]: (test.get("command", []),
                           {entry["name"]: entry["value"] for entry in test.get("properties", [])})
            for test in json.loads(listed)["tests"]}


def option(command, name):
    """The number after `name` among the script's own options (before "--")."""
    own = command[:command.index("--")] if "--" in command else command
    if name in own[:-1]:
        try:
            return float(own[own.index(name) + 1])
        except ValueError:
            return None
    return None


def judged(name, command, properties):
    """What is wrong with an entry's limits, None where nothing is."""
    if len(command) < 2 or not command[1].endswith("tools/test-entry.py") or "--" not in command:
        return "does not run under tools/test-entry.py (not made by the helpers)"
    limit = option(command, "--limit")
    outer = option(command, "--outer")
    if limit is None or outer is None:
        return "runs under tools/test-entry.py without its --limit and --outer"
    said = {}
    for variable in properties.get("ENVIRONMENT", []):
        variable_name, _, value = variable.partition("=")
        if variable_name in ("ZC_TEST_BUSY_SECONDS", "ZC_TEST_GUARD_SECONDS"):
            said[variable_name] = float(value)
    busy = said.get("ZC_TEST_BUSY_SECONDS")
    guard = said.get("ZC_TEST_GUARD_SECONDS")
    timeout = properties.get("TIMEOUT")
    if busy is None:
        return "says nothing of its time on a busy machine (not made by the helpers)"
    if guard is None:
        return "says nothing of its tests' own guard (not made by the helpers)"
    if limit < 2 * busy:
        return f"a limit of {limit:g} s, less than twice its {busy:g} s on a busy machine"
    if limit < busy + guard:
        return f"a limit of {limit:g} s, less than its {busy:g} s on a busy machine and its tests' guard of {guard:g} s"
    if timeout is None or float(timeout) <= outer:
        return f"ctest's limit {timeout} s does not lie past the outer limit of {outer:g} s"
    return None


def main(ctest, tree):
    passed = 0
    failed = []
    for name, (command, properties) in entries(ctest, tree).items():
        wrong = judged(name, command, properties)
        if wrong:
            failed.append(f"{name}: {wrong}")
        else:
            passed += 1
    for failure in failed:
        print(failure)
    print(f"{passed} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
