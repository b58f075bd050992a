#!/usr/bin/env python3
"""Has g++ read every translation unit of a build folder compiled by clang (the sanitizer tree of
the test command), with that unit's own options and warnings as errors, and prints what g++
rejects: g++ warns where clang does not (an `if` without braces around a test macro, say), and
the project keeps both compilers' warnings.

    check_gxx.py BUILD_DIR [--shard I/N] [--jobs J] [--compiler G++] [--merge BYTES] [--only RE]

g++ only parses and checks (-fsyntax-only): its front end's warnings and errors are caught, the
warnings that come out of its optimiser (-Wmaybe-uninitialized, -Wstringop-overflow ...) are the
optimised g++ tree's (scripts/test-release; docs/build-and-tests.md says why). The units are the
folder's compile_commands.json; the batches of one product library are read as one unit, as the
sources of a library share no names at file scope, so its headers are parsed once. Small units
of several targets with the same options (the test programs of a folder; not the fuzz harnesses
nor programs with a main of their own, which always clash) are read in one g++ run, up to
--merge bytes of sources, as they parse the same headers; when g++ rejects such a run, its
halves are read so in turn, down to single units, and only what it rejects in a unit on its own
counts.
--shard I/N checks the I-th of N shares, balanced by the size of the sources (CTest runs the
shares as several tests); --jobs runs that many g++ at once; --only checks just the units whose
name matches. Exits 1 when g++ rejected a unit."""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# Options of the clang tree that g++ has no use for when it only checks: the sanitizers (their
# instrumentation happens after the checks), clang's back-end settings and the outputs.
# The precompiled header the window test programs share (-Xclang -include-pch ...) is clang's.
DROPPED_WITH_VALUE = {"-o", "-MT", "-MF", "-MQ", "-mllvm", "-Xclang"}
DROPPED = {"-c", "-MD", "-MMD", "-fcolor-diagnostics", "-fdiagnostics-color"}
DROPPED_PREFIXES = ("-fsanitize", "-fno-sanitize")


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def options_of(entry):
    """The unit's options for g++ -fsyntax-only (compiler and source left out)."""
    args = arguments_of(entry)[1:]
    source = entry["file"]
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in DROPPED_WITH_VALUE:
            skip = True
            continue
        if arg in DROPPED or arg.startswith(DROPPED_PREFIXES) or arg == source:
            continue
        if os.path.normpath(os.path.join(entry["directory"], arg)) == os.path.normpath(source):
            continue
        kept.append(arg)
    return kept


UNITY = re.compile(r"(.*/CMakeFiles/[^/]+\.dir)/Unity/unity_\d+_(cxx|c)\.(cxx|c)$")
INCLUDED = re.compile(r'^#include "([^"]+)"', re.M)
# Units of several targets read in one g++ run hold at most this many bytes of sources.
MERGED_SIZE = 150_000


def included_sources(path):
    try:
        with open(path, encoding="utf-8") as f:
            return INCLUDED.findall(f.read())
    except OSError:
        return []


def units(build_dir):
    """The units to check: (name, directory, language, options, sources, size). The unity
    batches of one target with the same options become one unit."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    groups = {}
    for entry in entries:
        source = entry["file"]
        if source.endswith((".cpp", ".cxx", ".cc")):
            language = "c++"
        elif source.endswith(".c"):
            language = "c"
        else:
            continue  # assembly
        # Code that Qt's tools generate (resources) is not ours to check.
        if "_autogen/" in source or "/.rcc/" in source:
            continue
        # Nor is what makes clang's precompiled header (CMake's cmake_pch.hxx.cxx).
        if os.path.basename(source).startswith("cmake_pch"):
            continue
        options = options_of(entry)
        match = UNITY.match(source)
        if match:
            key = (match.group(1), language, tuple(options))
            sources = included_sources(source)
        else:
            key = (source, language, tuple(options))
            sources = [source]
        group = groups.setdefault(key, {"directory": entry["directory"], "files": [], "sources": []})
        group["files"].append(source)
        group["sources"] += sources
    result = []
    for (name, language, options), group in sorted(groups.items()):
        size = sum(os.path.getsize(s) for s in group["sources"] if os.path.isfile(s))
        result.append((os.path.relpath(name, build_dir), group["directory"], language,
                       list(options), sorted(group["files"]), size))
    return result


ENTRY_POINT = re.compile(r"\bLLVMFuzzerTestOneInput\s*\(|^int\s+main\s*\(", re.M)


def defines_entry_point(unit):
    """Whether a source of the unit defines a program's entry (a fuzz harness's or a main of its
    own): two such units always clash, so they are read alone."""
    for source in unit_sources(unit):
        try:
            with open(source, encoding="utf-8", errors="replace") as f:
                if ENTRY_POINT.search(f.read()):
                    return True
        except OSError:
            pass
    return False


def together(all_units, limit=MERGED_SIZE):
    """The units to read in one g++ run each: a list of lists of units. Units of several targets
    with the same options (the test programs of one folder) share most of their
    headers, and a small window test spends nearly all its time in them (the standard library's,
    Qt's and GoogleTest's): so they are read together, a few at a time up to `limit` bytes of
    sources, the smallest first; a larger unit is read alone."""
    groups = {}
    result = []
    for unit in all_units:
        if defines_entry_point(unit):
            result.append([unit])
        else:
            groups.setdefault((unit[1], unit[2], tuple(unit[3])), []).append(unit)
    for key in sorted(groups):
        run, size = [], 0
        for unit in sorted(groups[key], key=lambda u: (u[5], u[0])):
            if run and size + unit[5] > limit:
                result.append(run)
                run, size = [], 0
            run.append(unit)
            size += unit[5]
        result.append(run)
    return result


def shard_of(runs, index, count):
    """The runs of share `index` (1-based) of `count`: the largest first, each to the share
    with the least so far, so that the shares take about the same time."""
    shares = [[0, []] for _ in range(count)]
    for run in sorted(runs, key=lambda r: (-sum(u[5] for u in r), r[0][0])):
        share = min(shares, key=lambda s: s[0])
        # A run's own start: the headers every unit parses, once a run.
        share[0] += sum(u[5] for u in run) + 200_000
        share[1].append(run)
    return shares[index - 1][1]


def read(unit_or_run, compiler):
    """g++'s status and messages on one unit, or on the units of a run as one text: the sources
    of each unit in turn, each source once (every test program has the sanitizers' defaults)."""
    run = unit_or_run if isinstance(unit_or_run, list) else [unit_or_run]
    _, directory, language, options, _, _ = run[0]
    driver = compiler if language == "c++" else re.sub(r"g\+\+(-\d+)?$", r"gcc\1", compiler)
    files = []
    for unit in run:
        for source in unit_sources(unit) if len(run) > 1 else unit[4]:
            if source not in files:
                files.append(source)
    text = "".join(f'#include "{f}"\n' for f in files)
    command = [driver, *options, "-fsyntax-only", "-x", language, "-"]
    done = subprocess.run(command, cwd=directory, input=text, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def unit_sources(unit):
    """The sources a unit compiles: those its unity files include, or its own source."""
    sources = []
    for f in unit[4]:
        sources += included_sources(f) if UNITY.match(f) else [f]
    return sources


def check(run, compiler):
    """[(name, status, messages)] of the units of a run. The run is read as one text first; when
    g++ rejects it, each half is checked so in turn, down to single units, and only what g++
    rejects in a unit on its own counts: two test programs may give one name to two things at
    file scope (a helper in an anonymous namespace), which is no fault of either."""
    if len(run) == 1:
        return [(run[0][0], *read(run[0], compiler))]
    status, _ = read(run, compiler)
    if status == 0:
        return [(unit[0], 0, "") for unit in run]
    print(f"g++ rejects {', '.join(u[0] for u in run)} read together; each half is read on its own",
          flush=True)
    half = len(run) // 2
    return check(run[:half], compiler) + check(run[half:], compiler)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--shard", default="1/1")
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--compiler", default="g++")
    parser.add_argument("--only", default="", help="check only the units whose name matches this")
    parser.add_argument("--merge", type=int, default=MERGED_SIZE,
                        help="bytes of sources of several units read in one g++ run (0: none)")
    args = parser.parse_args()
    index, count = (int(n) for n in args.shard.split("/"))
    chosen = [u for u in units(args.build_dir) if re.search(args.only, u[0])]
    runs = shard_of(together(chosen, args.merge), index, count)
    todo = [unit for run in runs for unit in run]
    failed = []
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for results in pool.map(lambda r: check(r, args.compiler), runs):
            for name, status, messages in results:
                if status != 0:
                    failed.append(name)
                    print(f"g++ rejects {name}:\n{messages}", flush=True)
    print(f"g++ checked {len(todo)} units: {len(todo) - len(failed)} accepted, {len(failed)} rejected"
          + (f" ({', '.join(failed)})" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
