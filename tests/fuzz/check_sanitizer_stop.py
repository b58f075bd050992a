#!/usr/bin/env python3
"""The replay driver keeps the input a sanitizer stops on, as it does for a crash: each input of
the table is replayed alone by sanitizer_stop_replay in a folder of its own; the run must fail
and leave fuzz-crash.bin holding exactly that input.

Usage: check_sanitizer_stop.py REPLAY_PROGRAM
"""
import os
import subprocess
import sys
import tempfile

CASES = [
    ('UndefinedBehaviorSanitizer', b'overflow of a signed integer'),
    ('AddressSanitizer', b'heap read past the block'),
]


def main():
    program = os.path.abspath(sys.argv[1])
    failures = 0
    for name, data in CASES:
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'input.bin')
            with open(path, 'wb') as f:
                f.write(data)
            env = dict(os.environ, UBSAN_OPTIONS='print_stacktrace=1:halt_on_error=1',
                       ASAN_OPTIONS='detect_leaks=0:abort_on_error=1')
            run = subprocess.run([program, '--runs', '0', path], cwd=folder, env=env, capture_output=True)
            kept = os.path.join(folder, 'fuzz-crash.bin')
            if run.returncode == 0:
                print('%s: the run did not stop' % name)
                failures += 1
            elif not os.path.exists(kept):
                print('%s: the run stopped (%d) without keeping its input\n%s' %
                      (name, run.returncode, run.stderr.decode(errors='replace')))
                failures += 1
            elif open(kept, 'rb').read() != data:
                print('%s: fuzz-crash.bin is not the input' % name)
                failures += 1
            else:
                print('%s: the input is kept' % name)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
