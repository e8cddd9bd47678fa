# Sourced by the tests' shell scripts (POSIX sh): `scaled_seconds N` prints
# N seconds of the machine's time as seconds on the clock as it runs now,
# whole: N times the scale for limits of the entry's clock (the fourth
# number of the file ZC_TEST_CLOCK names, in millionths; tools/test-entry.py),
# else ZC_TEST_TIME_SCALE, at least 1, as the tests' waits take it.
scaled_seconds() {
  clock_scale=$(awk 'NF >= 4 { printf "%.6f", $4 / 1000000 }' "${ZC_TEST_CLOCK:-/dev/null}" 2>/dev/null)
  awk -v seconds="$1" -v scale="${clock_scale:-${ZC_TEST_TIME_SCALE:-1}}" \
    'BEGIN { scale += 0; if (scale < 1) scale = 1; printf "%d", seconds * scale }'
}
