#!/usr/bin/env python3
"""The notice kind check finds the faults of its fixture: every line of the fixture's page marked
"fault", the failure the kinds table calls a success, and the failure usernotice::kindOf leaves a
warning; and nothing else.

usage: check_notice_kinds_fixture.py <folder of check_notice_kinds.py>
"""
import os
import re
import subprocess
import sys

here = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
fixture = os.path.join(here, 'notice_kinds_fixture')
run = subprocess.run([sys.executable, os.path.join(here, 'check_notice_kinds.py'), fixture,
                      os.path.join(fixture, 'text_ids.h'), os.path.join(fixture, 'kinds.tsv')],
                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
print(run.stdout)
if run.returncode == 0:
    sys.exit('the check passed a fixture full of faults')

with open(os.path.join(fixture, 'src', 'page', 'page.cpp'), encoding='utf-8') as f:
    marked = {n for n, line in enumerate(f.read().splitlines(), 1) if line.rstrip().endswith('// fault')}
reported = {int(m) for m in re.findall(r'^src/page/page\.cpp:(\d+):', run.stdout, re.M)}
problems = []
if marked - reported:
    problems.append('faults not reported on lines %s' % sorted(marked - reported))
if reported - marked:
    problems.append('sound lines reported: %s' % sorted(reported - marked))
if not re.search(r'^kinds\.tsv:\d+: "The file could not be written\." reports a failure', run.stdout, re.M):
    problems.append('the failure the table calls a success was not reported')
if not re.search(r'^src/app/user_notices\.cpp: .*\(NotSaved\).*kindOf gives a warning', run.stdout, re.M):
    problems.append('the failure kindOf leaves a warning was not reported')
if problems:
    sys.exit('\n'.join(problems))
print('the check reports every fault of its fixture and nothing else')
