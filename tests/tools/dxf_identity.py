#!/usr/bin/env python3
"""Byte-identity of the DXF side across a change.

  dxf_identity.py record BUILD OUT   every sample drawing ($TRACEMILL_SAMPLES, default
                                     /work/shared/samples), every DWG/DXF fixture under tests/data
                                     and the new drawing of each version saved with tools/tmsave in
                                     both DXF forms and every version (file, messages and exit
                                     code), and every DXF input dumped with tools/tmdump
  dxf_identity.py compare A B        names every output that differs or is missing on one side;
                                     exit 1 when any does

Record once on the commit before the change and once after it, then compare the two folders.
The samples are read in place; nothing is written beside them.
"""
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

VERSIONS = ['AC1002', 'AC1003', 'AC1004', 'AC1006', 'AC1009', 'AC1012', 'AC1014', 'AC1015']
FORMS = ['dxf', 'dxfb']
DRAWING_SUFFIXES = ('.dxf', '.dxfb', '.dwg')
DXF_SUFFIXES = ('.dxf', '.dxfb')
REPO = Path(__file__).resolve().parents[2]


def inputs():
    """(arguments of tmsave naming the drawing, tag) of every drawing, tags free of local paths."""
    items = [(['--new', str(n)], f'new{n}') for n in range(len(VERSIONS))]
    samples = Path(os.environ.get('TRACEMILL_SAMPLES', '/work/shared/samples'))
    found = []
    if samples.is_dir():
        found += [(p, 's_' + str(p.relative_to(samples))) for p in sorted(samples.rglob('*'))
                  if p.is_file() and p.suffix.lower() in DRAWING_SUFFIXES]
    data = REPO / 'tests' / 'data'
    found += [(p, 'd_' + str(p.relative_to(data))) for p in sorted(data.rglob('*'))
              if p.is_file() and p.suffix.lower() in DRAWING_SUFFIXES]
    items += [([str(p)], tag.replace('/', '_')) for p, tag in found]
    return items


def run(command, target, out_folder):
    """Runs the tool; its messages and exit code go to `target`, the output folder named OUT."""
    result = subprocess.run(command, capture_output=True)
    text = (result.stdout + result.stderr).replace(os.fsencode(out_folder), b'OUT')
    with open(target, 'wb') as log:
        log.write(text + f'rc={result.returncode}\n'.encode())


def record(build, out):
    tmsave = Path(build) / 'tools' / 'tmsave' / 'tmsave'
    tmdump = Path(build) / 'tools' / 'tmdump' / 'tmdump'
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)

    def one(item):
        args, tag = item
        for form in FORMS:
            for version in VERSIONS:
                target = os.path.join(out, f'{tag}.{version}.{form}')
                run([str(tmsave), form, version] + args + [target], target + '.log', out)
        if args[0].lower().endswith(DXF_SUFFIXES):
            run([str(tmdump), args[0]], os.path.join(out, f'{tag}.dump'), out)

    items = inputs()
    with ThreadPoolExecutor(int(os.environ.get('JOBS', '4'))) as pool:
        list(pool.map(one, items))
    print(f'{len(items)} drawings recorded in {out}')


def compare(before, after):
    names = sorted(set(os.listdir(before)) | set(os.listdir(after)))
    differing = []
    for name in names:
        a, b = Path(before) / name, Path(after) / name
        if not a.exists() or not b.exists():
            differing.append(f'{name}: only in {before if a.exists() else after}')
        elif a.read_bytes() != b.read_bytes():
            differing.append(f'{name}: differs')
    print('\n'.join(differing) if differing else f'all {len(names)} outputs identical')
    return 1 if differing else 0


def main(argv):
    if len(argv) == 4 and argv[1] == 'record':
        record(argv[2], argv[3])
        return 0
    if len(argv) == 4 and argv[1] == 'compare':
        return compare(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
