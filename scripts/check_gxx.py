#!/usr/bin/env python3
"""Has g++ read every translation unit of a build folder compiled by clang (the sanitizer tree of
the test command), with that unit's own options and warnings as errors, and prints what g++
rejects: g++ warns where clang does not (an `if` without braces around a test macro, say), and
the project keeps both compilers' warnings.

    check_gxx.py BUILD_DIR [--shard I/N] [--jobs J] [--compiler G++]

g++ only parses and checks (-fsyntax-only): its front end's warnings and errors are caught, the
warnings that come out of its optimiser (-Wmaybe-uninitialized, -Wstringop-overflow ...) are the
optimised g++ tree's (scripts/test-release; docs/build-and-tests.md says why). The units are the
folder's compile_commands.json; the batches of one product library are read as one unit, as the
sources of a library share no names at file scope, so its headers are parsed once. --shard I/N
checks the I-th of N shares, balanced by the size of the sources (CTest runs the shares as
several tests); --jobs runs that many g++ at once. Exits 1 when g++ rejected a unit."""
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
DROPPED_WITH_VALUE = {"-o", "-MT", "-MF", "-MQ", "-mllvm"}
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


def shard_of(all_units, index, count):
    """The units of share `index` (1-based) of `count`: the largest first, each to the share
    with the least so far, so that the shares take about the same time."""
    shares = [[0, []] for _ in range(count)]
    for unit in sorted(all_units, key=lambda u: (-u[5], u[0])):
        share = min(shares, key=lambda s: s[0])
        share[0] += unit[5] + 200_000  # a unit's own start: the headers every unit parses
        share[1].append(unit)
    return shares[index - 1][1]


def check(unit, compiler):
    name, directory, language, options, files, _ = unit
    driver = compiler if language == "c++" else re.sub(r"g\+\+(-\d+)?$", r"gcc\1", compiler)
    text = "".join(f'#include "{f}"\n' for f in files)
    command = [driver, *options, "-fsyntax-only", "-x", language, "-"]
    done = subprocess.run(command, cwd=directory, input=text, capture_output=True, text=True)
    return name, done.returncode, done.stdout + done.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--shard", default="1/1")
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--compiler", default="g++")
    args = parser.parse_args()
    index, count = (int(n) for n in args.shard.split("/"))
    todo = shard_of(units(args.build_dir), index, count)
    failed = []
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for name, status, messages in pool.map(lambda u: check(u, args.compiler), todo):
            if status != 0:
                failed.append(name)
                print(f"g++ rejects {name}:\n{messages}", flush=True)
    print(f"g++ checked {len(todo)} units: {len(todo) - len(failed)} accepted, {len(failed)} rejected"
          + (f" ({', '.join(failed)})" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
