#!/usr/bin/env python3
"""Every output of every sample drawing across a change, byte for byte.

  export_identity.py record BUILD OUT   every sample drawing ($TRACEMILL_SAMPLES, default
                                        ../shared/samples beside the repository) converted by
                                        BUILD's tracemill on its command line: every export format
                                        of every layout ("/a -2") at 800 x 600, and DXF and DWG of
                                        each version family; each output with the run's messages
                                        and exit code
  export_identity.py compare A B        each output equal or not; exit 1 when any output or
                                        message differs or is missing on one side

Record once on the commit before a change and once after it, then compare the two folders. A
refactoring must leave every output byte-identical. The samples are copied into OUT (the
program writes its exports beside the drawing); nothing is written beside them. JOBS sets the
number of conversions run at once (4).
"""
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

DRAWING_SUFFIXES = ('.dxf', '.dxfb', '.dwg')
# 1 BMP, 2 JPEG, 3 GIF, 4 PCX, 101 SVG, 102 and 103 HP-GL/2, 104 PDF, 106 SVGZ, 107 CGM, 108 EPS
EXPORT_FORMATS = [1, 2, 3, 4, 101, 102, 103, 104, 106, 107, 108]
# DXF (x) and DWG (g) of R12, R13, R14 and 2000
SAVES = [(kind, version) for kind in ('x', 'g') for version in ('12', '13', '14', '')]


def samples_folder():
    default = Path(__file__).resolve().parents[3] / 'shared' / 'samples'
    return Path(os.environ.get('TRACEMILL_SAMPLES', str(default)))


def drawings():
    samples = samples_folder()
    if not samples.is_dir():
        sys.exit(f'no samples in {samples}')
    return [p for p in sorted(samples.rglob('*')) if p.is_file() and p.suffix.lower() in DRAWING_SUFFIXES]


def run(tracemill, args, cwd, log):
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    result = subprocess.run([str(tracemill)] + args, cwd=cwd, capture_output=True, env=env)
    text = (result.stdout + result.stderr).replace(os.fsencode(str(cwd)), b'OUT')
    log.write_bytes(text + f'rc={result.returncode}\n'.encode())


def record(build, out):
    tracemill = (Path(build) / 'app' / 'shell' / 'tracemill').resolve()
    out = Path(out).resolve()
    out.mkdir(parents=True, exist_ok=True)
    samples = samples_folder()

    def one(job):
        drawing, step = job
        tag = str(drawing.relative_to(samples)).replace('/', '_')
        folder = out / f'{tag}.{step}'
        folder.mkdir(exist_ok=True)
        # the program reads binary DXF under the extension .dxf
        source = folder / (drawing.stem + ('.dxf' if drawing.suffix.lower() == '.dxfb' else drawing.suffix))
        shutil.copyfile(drawing, source)
        if isinstance(step, int):
            run(tracemill, ['/r', '/e', '/a', '-2', '/f', str(step), source.name], folder, folder / 'run.log')
        else:
            kind, version = step.split('-')
            target = 'saved' + ('.dxf' if kind == 'x' else '.dwg')
            run(tracemill, [f'/{kind}{version}', source.name, target], folder, folder / 'run.log')
        source.unlink()

    steps = EXPORT_FORMATS + [f'{kind}-{version}' for kind, version in SAVES]
    jobs = [(d, s) for d in drawings() for s in steps]
    with ThreadPoolExecutor(int(os.environ.get('JOBS', '4'))) as pool:
        list(pool.map(one, jobs))
    print(f'{len(jobs)} conversions recorded in {out}')


def files(root):
    return {str(p.relative_to(root)): p for p in Path(root).rglob('*') if p.is_file()}


def compare(before, after):
    a, b = files(before), files(after)
    failed = 0
    for name in sorted(set(a) | set(b)):
        if name not in a or name not in b:
            print(f'{name}: only in {before if name in a else after}')
            failed += 1
        elif a[name].read_bytes() != b[name].read_bytes():
            print(f'{name}: differs')
            failed += 1
    print(f'{len(set(a) | set(b))} files compared, {failed} differ or are missing')
    return 1 if failed else 0


if __name__ == '__main__':
    if len(sys.argv) == 4 and sys.argv[1] == 'record':
        record(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == 'compare':
        sys.exit(compare(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
