#!/usr/bin/env python3
"""The replay driver keeps the input that stops it, and a campaign names what stopped it: each
input of the table is replayed alone by sanitizer_stop_replay in a folder of its own, with the
options and the --current file of a campaign (scripts/fuzz). The run must fail; the --current
file must hold exactly that input (as scripts/fuzz reads it), and so must fuzz-crash.bin where a
runtime sees the stop; scripts/fuzz must name the kind of the stop as the report says it (a
check of the harness's own that aborts is an abort, not an address error).

Usage: check_sanitizer_stop.py REPLAY_PROGRAM
"""
import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# input, the kind scripts/fuzz names, whether a runtime sees the stop (and writes fuzz-crash.bin)
CASES = [
    (b'overflow of a signed integer', 'undefined behaviour', True),
    (b'heap read past the block', 'address (heap-buffer-overflow)', True),
    (b'abort in a check of the harness', 'abort', True),
    (b'kill the process', 'signal SIGKILL', False),
]


def campaign_script():
    path = os.path.join(HERE, '..', '..', 'scripts', 'fuzz')
    loader = importlib.machinery.SourceFileLoader('fuzz_campaign', path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def main():
    program = os.path.abspath(sys.argv[1])
    fuzz = campaign_script()
    failures = 0
    for data, kind, seen in CASES:
        name = data.split()[0].decode()
        problems = []
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'input.bin')
            with open(path, 'wb') as f:
                f.write(data)
            current = os.path.join(folder, 'current.bin')
            env = fuzz.environment()
            env['ASAN_OPTIONS'] += ':detect_leaks=0'
            run = subprocess.run([program, '--runs', '0', '--current', current, path], cwd=folder, env=env,
                                 capture_output=True, text=True, errors='replace')
            kept = os.path.join(folder, 'fuzz-crash.bin')
            named = fuzz.kind_of(run.stdout + run.stderr, run.returncode)
            if run.returncode == 0:
                problems.append('the run did not stop')
            if fuzz.current_input(current) != data:
                problems.append('the --current file does not hold the input')
            if seen and (not os.path.exists(kept) or open(kept, 'rb').read() != data):
                problems.append('fuzz-crash.bin is not the input')
            if named != kind:
                problems.append('named "%s", not "%s"' % (named, kind))
        if problems:
            print('%s: %s\n%s' % (name, '; '.join(problems), run.stderr))
            failures += 1
        else:
            print('%s: the input is kept, the stop named "%s"' % (name, kind))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
