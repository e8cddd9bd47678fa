#!/usr/bin/env bash
# tools/install-packages.sh against a stand-in apt (fixtures/install-packages/:
# apt-get, dpkg-query, sudo and id on the PATH before the system's; the run is
# a user's, so that every call to sudo, which would ask for a password, is
# seen), one case a line: how the script is asked, what the lists, the
# distribution, apt's lock and the install do, what the run must say, and how
# it must end. Nothing is installed and no network is asked.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script="$here/../../tools/install-packages.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list="$work/packages.txt"
printf '# a list\nlibfoo-dev\nfoo-tools\n' >"$list"
export PATH="$here/fixtures/install-packages:$PATH"
export FAKE_APT_CALLS="$work/calls"
newer='Inst libfoo6 [1.0-1] (1.0-1+deb12u1 Debian-Security:12/stable-security [amd64]) []
Inst libfoo-dev [1.0-1] (1.0-1+deb12u1 Debian-Security:12/stable-security [amd64])'

# scaled_seconds: seconds of this entry's machine time on the clock.
. "$here/scaled-seconds.sh"

failed=0
passed=0
# check NAME MODE UPDATE NEWER INSTALL MISSING LOCK STATUS SAID NOT_SAID CALLED NOT_CALLED
# MODE is the script's option ("" for none); LOCK how long another apt holds
# dpkg's lock (the run waits 2 s at most); a SAID or CALLED of "" asks
# nothing, a NOT_SAID of "-" that the run says nothing at all. A case takes
# at most its waits for the lock and the refresh (2 s each, on the clock)
# and 8 s of the machine's time: a wait of apt's own default (60 s), or a
# refresh that hangs (30 s) waited for whole, goes past that.
check() {
  local name=$1 mode=$2 update=$3 newerLines=$4 install=$5 missing=$6 lock=$7 status=$8 said=$9 notSaid=${10}
  local called=${11} notCalled=${12}
  : >"$FAKE_APT_CALLS"
  local out code start=$SECONDS
  local arguments=()
  [ -z "$mode" ] || arguments+=("$mode")
  out=$(FAKE_APT_UPDATE=$update FAKE_APT_NEWER=$newerLines FAKE_APT_INSTALL=$install FAKE_MISSING=$missing \
    FAKE_APT_LOCK_HELD=$lock ZC_PACKAGES_REFRESH_SECONDS=2 ZC_PACKAGES_LOCK_SECONDS=2 \
    "$script" "${arguments[@]}" "$list" 2>&1)
  code=$?
  local calls wrong=""
  calls=$(cat "$FAKE_APT_CALLS")
  [ "$code" -eq "$status" ] || wrong+=" exit $code, not $status;"
  [ -z "$said" ] || grep -qF -- "$said" <<<"$out" || wrong+=" does not say \"$said\";"
  if [ "$notSaid" = - ]; then
    [ -z "$out" ] || wrong+=" says something;"
  else
    [ -z "$notSaid" ] || ! grep -qF -- "$notSaid" <<<"$out" || wrong+=" says \"$notSaid\";"
  fi
  [ -z "$called" ] || grep -qF -- "$called" <<<"$calls" || wrong+=" no call \"$called\";"
  [ -z "$notCalled" ] || ! grep -qF -- "$notCalled" <<<"$calls" || wrong+=" calls \"$notCalled\";"
  local most=$((4 + $(scaled_seconds 8)))
  [ $((SECONDS - start)) -le "$most" ] || wrong+=" took $((SECONDS - start)) s, not at most $most;"
  if [ -n "$wrong" ]; then
    failed=$((failed + 1))
    printf 'FAILED %s:%s\n--- output:\n%s\n--- calls:\n%s\n' "$name" "$wrong" "$out" "$calls"
  else
    passed=$((passed + 1))
  fi
}

upgrade="tools/install-packages.sh --upgrade $list"
#     case                                          mode       lists   newer    install missing   lock exit said                                    not said        called                                             not called
# A test run: what is missing installed, nothing else asked of apt or sudo.
check "nothing missing: apt and sudo not asked"     ""         ok      "$newer" ok      ""        0    0    ""                                      -               ""                                                 "apt-get"
check "a missing package installed"                 ""         ok      "$newer" ok      foo-tools 0    0    "Installing: foo-tools"                 "libfoo6"       "install -y --no-install-recommends foo-tools"     "--only-upgrade"
FAKE_UID=0 check "as root, without sudo"            ""         ok      ""       ok      foo-tools 0    0    "Installing: foo-tools"                 ""              "install -y --no-install-recommends foo-tools"     "sudo"
check "a missing package, no lists: fails"          ""         fails   ""       ok      foo-tools 0    100  "Installing: foo-tools"                 ""              "update"                                           " install -y"
check "apt's lock waited for while another has it" ""         ok      ""       ok      foo-tools 1    0    "Installing: foo-tools"                 "Could not"     "install -y --no-install-recommends foo-tools"     ""
check "apt's lock held past the wait: fails"        ""         ok      ""       ok      foo-tools 30   100  "Could not get lock"                    ""              "update"                                           " install -y"
# The end of a run: what is newer said, with the command, from the lists as they stand.
check "newer versions said, with the command"       --newer    ok      "$newer" ok      ""        0    0    "To bring them up: $upgrade"            ""              "apt-get -s"                                       "sudo"
check "newer versions named from what to what"      --newer    ok      "$newer" ok      ""        0    0    "libfoo6 1.0-1 -> 1.0-1+deb12u1"        ""              ""                                                 " update"
check "nothing newer: nothing said"                 --newer    ok      ""       ok      ""        0    0    ""                                      -               "apt-get -s"                                       "sudo"
# Asked to bring them up.
check "--upgrade brings the newer versions up"      --upgrade  ok      "$newer" ok      ""        0    0    "libfoo6 1.0-1 -> 1.0-1+deb12u1"        "could not"     "install -y --only-upgrade --no-install-recommends libfoo6 libfoo-dev" ""
check "--upgrade with nothing newer"                --upgrade  ok      ""       ok      ""        0    0    "the newest the lists have"             ""              "sudo apt-get"                                     " install -y"
check "--upgrade offline: the lists as they stand"  --upgrade  offline "$newer" ok      ""        0    0    "could not be refreshed"                ""              "--only-upgrade"                                   ""
check "--upgrade whose install fails"               --upgrade  offline "$newer" fails   ""        0    1    "could not be brought up"               ""              "--only-upgrade"                                   ""
check "--upgrade: a refresh that hangs is given up" --upgrade  hangs   ""       ok      ""        0    0    "could not be refreshed within 2 s"     ""              "apt-get -s"                                       ""
check "--upgrade: the lists held by another apt"    --upgrade  fails   ""       ok      ""        0    0    "Could not get lock"                    ""              "apt-get -s"                                       ""
check "--upgrade installs what is missing too"      --upgrade  ok      "$newer" ok      foo-tools 0    0    "Installing: foo-tools"                 ""              "--only-upgrade --no-install-recommends libfoo6"   ""

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
