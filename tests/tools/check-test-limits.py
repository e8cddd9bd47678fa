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

The limits follow the environment's scale as the tests' waits do
(ZC_TEST_TIME_SCALE, tests/limits): the tree is read once without a scale,
where the rule above holds, and once at a scale of its own, where every
limit must be the one before times the scale, rounded up, whatever entry
it is; and a scale of 1 or less, or no number, leaves them as they are.
"""

import json
import math
import os
import subprocess
import sys

# The scale the tree is read at beside none: a fraction, which the limits
# take whole seconds of.
SCALE = "2.25"


def limits(ctest, tree, scale):
    """Each entry's properties as ctest reads the tree with `scale` (None: unset)."""
    environment = dict(os.environ)
    environment.pop("ZC_TEST_TIME_SCALE", None)
    if scale is not None:
        environment["ZC_TEST_TIME_SCALE"] = scale
    listed = subprocess.run([ctest, "--show-only=json-v1", "--test-dir", tree], check=True, capture_output=True,
                            text=True, env=environment).stdout
    return {test["name"]: {entry["name"]: entry["value"] for entry in test.get("properties", [])}
            for test in json.loads(listed)["tests"]}


def main(ctest, tree):
    unscaled = limits(ctest, tree, None)
    scaled = limits(ctest, tree, SCALE)
    passed = 0
    failed = []
    for not_numbers in ("1", "0.5", "many"):
        if limits(ctest, tree, not_numbers) != unscaled:
            failed.append(f"ZC_TEST_TIME_SCALE={not_numbers}: the limits are not the ones of no scale")
    for name, properties in unscaled.items():
        timeout = properties.get("TIMEOUT")
        got = scaled.get(name, {}).get("TIMEOUT")
        if timeout is not None and got != math.ceil(float(timeout) * float(SCALE)):
            failed.append(f"{name}: a limit of {got} s at ZC_TEST_TIME_SCALE={SCALE}, not its {timeout:g} s "
                          f"times the scale")
            continue
        said = {}
        for variable in properties.get("ENVIRONMENT", []):
            variable_name, _, value = variable.partition("=")
            if variable_name in ("ZC_TEST_BUSY_SECONDS", "ZC_TEST_GUARD_SECONDS"):
                said[variable_name] = float(value)
        busy = said.get("ZC_TEST_BUSY_SECONDS")
        guard = said.get("ZC_TEST_GUARD_SECONDS")
        if busy is None:
            failed.append(f"{name}: says nothing of its time on a busy machine (not made by the helpers)")
        elif guard is None:
            failed.append(f"{name}: says nothing of its tests' own guard (not made by the helpers)")
        elif timeout is None:
            failed.append(f"{name}: no limit")
        elif float(timeout) < 2 * busy:
            failed.append(f"{name}: a limit of {timeout:g} s, less than twice its {busy:g} s on a busy machine")
        elif float(timeout) < busy + guard:
            failed.append(f"{name}: a limit of {timeout:g} s, less than its {busy:g} s on a busy machine "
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
