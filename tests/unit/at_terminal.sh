#!/bin/sh
# Runs a GoogleTest executable at a terminal of its own that script(1)
# opens, where Wine gives it a console, and prints its report from the JSON
# file that GoogleTest writes: what reaches the terminal is Wine's drawing
# of its console, escape sequences and all.
#
# Usage: at_terminal.sh REPORT COMMAND...
# The report's name has no folder, as a Windows program reads no POSIX
# path: it goes into the working folder.
set -u
report="$1"
shift
rm -f "$report"
script -q -e -c "$* --gtest_output=json:$report" /dev/null > /dev/null < /dev/null
status=$?
if [ ! -f "$report" ]; then
  echo "the tests wrote no report (exit status $status)"
  exit 1
fi
python3 - "$report" << 'PYTHON'
import json
import sys

for suite in json.load(open(sys.argv[1]))["testsuites"]:
    for case in suite["testsuite"]:
        failures = case.get("failures", [])
        print(f"{suite['name']}.{case['name']}: {'FAILED' if failures else 'passed'}")
        for failure in failures:
            print(failure["failure"])
PYTHON
exit "$status"
