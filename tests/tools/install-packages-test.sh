#!/usr/bin/env bash
# tools/install-packages.sh against a stand-in apt (fixtures/install-packages/:
# apt-get, dpkg-query and sudo on the PATH before the system's), one case a
# line: what the lists, the distribution and the install do, what the run
# must say, and how it must end. Nothing is installed and no network is
# asked.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script="$here/../../tools/install-packages.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '# a list\nlibfoo-dev\nfoo-tools\n' >"$work/packages.txt"
export PATH="$here/fixtures/install-packages:$PATH"
export FAKE_APT_CALLS="$work/calls"
newer='Inst libfoo6 [1.0-1] (1.0-1+deb12u1 Debian-Security:12/stable-security [amd64]) []
Inst libfoo-dev [1.0-1] (1.0-1+deb12u1 Debian-Security:12/stable-security [amd64])'

failed=0
passed=0
# check NAME UPDATE NEWER INSTALL MISSING STATUS SAID NOT_SAID CALLED NOT_CALLED
check() {
  local name=$1 update=$2 newerLines=$3 install=$4 missing=$5 status=$6 said=$7 notSaid=$8 called=$9 notCalled=${10}
  : >"$FAKE_APT_CALLS"
  local out code start=$SECONDS
  out=$(FAKE_APT_UPDATE=$update FAKE_APT_NEWER=$newerLines FAKE_APT_INSTALL=$install FAKE_MISSING=$missing \
    ZC_PACKAGES_REFRESH_SECONDS=2 "$script" "$work/packages.txt" 2>&1)
  code=$?
  local calls wrong=""
  calls=$(cat "$FAKE_APT_CALLS")
  [ "$code" -eq "$status" ] || wrong+=" exit $code, not $status;"
  [ -z "$said" ] || grep -qF -- "$said" <<<"$out" || wrong+=" does not say \"$said\";"
  [ -z "$notSaid" ] || ! grep -qF -- "$notSaid" <<<"$out" || wrong+=" says \"$notSaid\";"
  [ -z "$called" ] || grep -qF -- "$called" <<<"$calls" || wrong+=" no call \"$called\";"
  [ -z "$notCalled" ] || ! grep -qF -- "$notCalled" <<<"$calls" || wrong+=" calls \"$notCalled\";"
  [ $((SECONDS - start)) -le 15 ] || wrong+=" took $((SECONDS - start)) s;"
  if [ -n "$wrong" ]; then
    failed=$((failed + 1))
    printf 'FAILED %s:%s\n--- output:\n%s\n--- calls:\n%s\n' "$name" "$wrong" "$out" "$calls"
  else
    passed=$((passed + 1))
  fi
}

#     case                                 lists    newer      install missing  exit said                                              not said                  called                                            not called
check "up to date"                         ok       ""         ok      ""       0    ""                                                "newer"                   "apt-get -s"                                      " install -y"
check "newer versions brought up"          ok       "$newer"   ok      ""       0    "libfoo6 1.0-1 -> 1.0-1+deb12u1"                  "could not"               "install -y --only-upgrade --no-install-recommends libfoo6 libfoo-dev" ""
check "offline: the lists as they stand"   offline  ""         ok      ""       0    "could not be refreshed"                          "newer"                   "apt-get -s"                                      " install -y"
check "offline, an update known already"   offline  "$newer"   fails   ""       0    "could not be brought up"                         ""                        "--only-upgrade"                                  ""
check "a refresh that hangs is given up"   hangs    ""         ok      ""       0    "could not be refreshed within 2 s"               ""                        "apt-get -s"                                      ""
check "the lists held by another apt"      fails    ""         ok      ""       0    "Could not get lock"                              ""                        "apt-get -s"                                      ""
check "a missing package installed"        ok       ""         ok      foo-tools 0   "Installing: foo-tools"                           ""                        "install -y --no-install-recommends foo-tools"     ""
check "a missing package, no lists: fails" fails    ""         ok      foo-tools 100 "Installing: foo-tools"                           ""                        "update"                                          " install -y"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
