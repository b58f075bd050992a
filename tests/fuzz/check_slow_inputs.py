#!/usr/bin/env python3
"""The replay driver times an input by the processor time it takes, not by the clock: on a machine
busy with other work an input takes longer on the clock, and a campaign filed inputs as slow that
were not (an unmutated sample, twice as slow under load). Two inputs of sanitizer_stop_replay are
replayed with the --slow-input limit of a campaign (1 s): "spin" takes 1.2 s of processor time and
is kept as slow (slow-1.bin); "wait" waits 1.2 s on the clock, takes next to no processor time and
is not kept. The driver's report of the replay and the mutations gives their processor time, which
scripts/fuzz shares the campaign by (no mutation runs here: the spinning input would spin again).

Usage: check_slow_inputs.py REPLAY_PROGRAM
"""
import os
import re
import subprocess
import sys
import tempfile


def main():
    program = os.path.abspath(sys.argv[1])
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        inputs = {'spin': b'spin for 1.2 s of processor time', 'wait': b'wait for 1.2 s on the clock'}
        paths = []
        for name, data in inputs.items():
            paths.append(os.path.join(folder, name + '.bin'))
            with open(paths[-1], 'wb') as f:
                f.write(data)
        env = dict(os.environ)
        env['ASAN_OPTIONS'] = env.get('ASAN_OPTIONS', '') + ':detect_leaks=0'
        run = subprocess.run([program, '--runs', '0', '--slow-input', '1'] + paths, cwd=folder, env=env,
                             capture_output=True, text=True, errors='replace')
        if run.returncode != 0:
            problems.append('the replay failed (exit %d)' % run.returncode)
        kept = sorted(name for name in os.listdir(folder) if name.startswith('slow-'))
        if kept != ['slow-1.bin'] or open(os.path.join(folder, 'slow-1.bin'), 'rb').read() != inputs['spin']:
            problems.append('kept as slow: %s (only the input that spins should be)' % (kept or 'none'))
        if not re.search(r'replayed 2 corpus files in [\d.]+ s \(([\d.]+) s of processor time\)', run.stdout):
            problems.append('the replay does not say its processor time')
        if not re.search(r'ran 0 mutations with seed \d+ in [\d.]+ s of processor time', run.stdout):
            problems.append('the mutations do not say their processor time')
    if problems:
        print('; '.join(problems) + '\n' + run.stdout + run.stderr)
        return 1
    print('the input that spins is kept as slow, the one that waits is not; both parts say their processor time')
    return 0


if __name__ == '__main__':
    sys.exit(main())
