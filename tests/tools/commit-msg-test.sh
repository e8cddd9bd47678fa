#!/usr/bin/env bash
# tools/git-hooks/commit-msg on a message file, one case a line: the
# message, whether the hook takes it, and what it says when it refuses; and
# on the commits of a range (--commits) in a repository of its own.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
hook="$here/../../tools/git-hooks/commit-msg"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
passed=0
subject71=$(printf 'a%.0s' $(seq 71))
# Seventy-one characters of two bytes each: characters are counted, not bytes.
wide71=$(printf '\xc3\xa9%.0s' $(seq 71))
# check NAME STATUS SAID MESSAGE
check() {
  local name=$1 status=$2 said=$3 message=$4 out code
  printf '%s' "$message" >"$work/message"
  out=$("$hook" "$work/message" 2>&1)
  code=$?
  if [ "$code" -ne "$status" ] || ! grep -qF -- "$said" <<<"$out"; then
    echo "FAILED $name: exit $code, not $status; said: $out"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}
check "a subject and a body" 0 "" $'Mend the reader\n\nWhy, with the figures.\n'
check "a subject alone" 0 "" $'Mend the reader\n'
check "a subject without a line end" 0 "" 'Mend the reader'
check "71 characters" 0 "" "$subject71"$'\n'
check "71 characters of two bytes" 0 "" "$wide71"$'\n'
check "72 characters" 1 "a subject of 72 characters" "${subject71}b"$'\n\nbody\n'
check "a subject of 300 characters" 1 "a subject of 300 characters" "$(printf 'x%.0s' $(seq 300))"
check "no blank line after the subject" 1 "no blank line after the subject" $'Mend the reader\nand more of it\n'
check "git's comments left out" 0 "" $'# Please enter the commit message\nMend the reader\n# comment\n\nbody\n'
check "only comments" 1 "no subject" $'# Please enter the commit message\n'
check "an empty first line" 1 "no subject" $'\nMend the reader\n'

# A range: each commit of it judged, named by its abbreviated hash; merges
# left out.
git init -q "$work/repository"
cd "$work/repository" || exit 1
commit() { git -c user.name=t -c user.email=t@t commit -q --allow-empty -m "$1"; }
commit "First"
commit "${subject71}b"
long=$(git rev-parse --short HEAD)
commit "Short again"
out=$("$hook" --commits HEAD~2..HEAD 2>&1)
code=$?
if [ "$code" -ne 1 ] || ! grep -qF "$long: a subject of 72 characters" <<<"$out" || [ "$(wc -l <<<"$out")" -ne 2 ]; then
  echo "FAILED a range with one long subject: exit $code; said: $out"
  failed=$((failed + 1))
else
  passed=$((passed + 1))
fi
if ! out=$("$hook" --commits HEAD~1..HEAD 2>&1); then
  echo "FAILED a range of short subjects: said: $out"
  failed=$((failed + 1))
else
  passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
