#!/usr/bin/env python3
"""Holds every ctest entry of a build tree to the rule of its limits.

Usage: check-test-limits.py CTEST BUILD-TREE

Every entry has a limit on the clock (TIMEOUT) and says what it takes on a
busy machine (ZC_TEST_BUSY_SECONDS in its environment, which
zc_test_entries and zc_test_limit of cmake/ZcTargets.cmake set from the
tree's costs file) and its tests' own guard (ZC_TEST_GUARD_SECONDS: the
plain limit of their waits, a display test's watchdog), and the limit is
at least twice its busy time and at least its busy time and the guard: a
hung test is then ended by its own guard, which names it, before ctest
ends the entry without a word of which test hung. An entry added without
the helpers, or whose limit was set by hand afterwards, fails here by
name.
"""

import json
import subprocess
import sys


def main(ctest, tree):
    listed = subprocess.run([ctest, "--show-only=json-v1", "--test-dir", tree], check=True, capture_output=True,
                            text=True).stdout
    passed = 0
    failed = []
    for test in json.loads(listed)["tests"]:
        properties = {entry["name"]: entry["value"] for entry in test.get("properties", [])}
        said = {}
        for variable in properties.get("ENVIRONMENT", []):
            name, _, value = variable.partition("=")
            if name in ("ZC_TEST_BUSY_SECONDS", "ZC_TEST_GUARD_SECONDS"):
                said[name] = float(value)
        busy = said.get("ZC_TEST_BUSY_SECONDS")
        guard = said.get("ZC_TEST_GUARD_SECONDS")
        timeout = properties.get("TIMEOUT")
        if busy is None:
            failed.append(f"{test['name']}: says nothing of its time on a busy machine (not made by the helpers)")
        elif guard is None:
            failed.append(f"{test['name']}: says nothing of its tests' own guard (not made by the helpers)")
        elif timeout is None:
            failed.append(f"{test['name']}: no limit")
        elif float(timeout) < 2 * busy:
            failed.append(f"{test['name']}: a limit of {timeout:g} s, less than twice its {busy:g} s on a busy machine")
        elif float(timeout) < busy + guard:
            failed.append(f"{test['name']}: a limit of {timeout:g} s, less than its {busy:g} s on a busy machine "
                          f"and its tests' guard of {guard:g} s")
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
