#!/usr/bin/env python3
"""Has g++ read every translation unit of a build folder compiled by clang (the sanitizer tree of
the test command), with that unit's own options and warnings as errors, and prints what g++
rejects: g++ warns where clang does not (an `if` without braces around a test macro, say), and
the project keeps both compilers' warnings.

    check_gxx.py BUILD_DIR [--shard I/N] [--jobs J] [--compiler G++] [--merge BYTES] [--only RE]
                           [--log]

g++ only parses and checks (-fsyntax-only): its front end's warnings and errors are caught, the
warnings that come out of its optimiser (-Wmaybe-uninitialized, -Wstringop-overflow ...) are the
optimised g++ tree's (scripts/test-release; docs/build-and-tests.md says why). The units are the
folder's compile_commands.json; the batches of one product library are read as one unit, as the
sources of a library share no names at file scope, so its headers are parsed once. Small units
of several targets with the same options (the test programs and fuzz harnesses of a folder, the
small libraries; not programs with a main of their own, which always clash) are read in one g++
run, up to --merge bytes of sources, as they parse the same headers. Options that differ only in
a program's path definitions (-DTRACEMILL_PROGRAM="..."), a library's mark (-Dtm_zip_EXPORTS) or
the project's include folders count as the same: each unit's sources get their own definitions,
and the harnesses' entries a name of their own. When g++ rejects such a run, its halves are read
so in turn, down to single units, and only what it rejects in a unit on its own counts.
--shard I/N checks the I-th of N shares, balanced by the size of the sources (CTest runs the
shares as several tests); --jobs runs that many g++ at once; --only checks just the units whose
name matches; --log prints each g++ run's units, processor time and verdict as it ends. Exits 1
when g++ rejected a unit."""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# Options of the clang tree that g++ has no use for when it only checks: the sanitizers (their
# instrumentation happens after the checks), clang's back-end settings and the outputs.
# The precompiled headers the test programs share (-Xclang -include-pch ...) are clang's.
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
# With --log, each g++ run's processor time, verdict and units are printed as it ends.
LOG = None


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


MAIN = re.compile(r"^int\s+main\s*\(", re.M)
HARNESS = re.compile(r"\bLLVMFuzzerTestOneInput\s*\(")
# The entries of a fuzz harness: in a run of several harnesses, each unit's are renamed (the
# driver, which declares them, has a main and is read alone).
HARNESS_ENTRIES = ("LLVMFuzzerTestOneInput", "LLVMFuzzerInitialize")


def sources_match(unit, pattern):
    for source in unit_sources(unit):
        try:
            with open(source, encoding="utf-8", errors="replace") as f:
                if pattern.search(f.read()):
                    return True
        except OSError:
            pass
    return False


def defines_main(unit):
    """Whether a source of the unit defines a main of its own: two such units always clash, so
    they are read alone."""
    return sources_match(unit, MAIN)


SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# A definition of a program's own path or folder (-DTRACEMILL_PROGRAM="/..."): its value is a
# string literal, which no check of g++ depends on, so programs that differ only there are read
# in one run, each unit's sources after its own values.
PATH_DEFINITION = re.compile(r'-D(\w+)=(".*")$')
# CMake's mark of the sources of one shared library (-Dtm_read_EXPORTS), which our code never
# tests: libraries that differ only there are read in one run as well.
LIBRARY_MARK = re.compile(r"-D(\w+_EXPORTS)$")


def own_definition(arg):
    """(name, value) of a path definition or a library's mark, else None."""
    match = PATH_DEFINITION.match(arg)
    if match:
        return match.group(1), match.group(2)
    match = LIBRARY_MARK.match(arg)
    return (match.group(1), "1") if match else None
HEADER = re.compile(r"\.(h|hh|hpp|hxx|inc)$")


def own_include(arg):
    """The folder of an -I option naming a folder of the project's sources, or None."""
    if arg.startswith("-I") and len(arg) > 2:
        folder = os.path.normpath(arg[2:])
        if folder == SOURCE_ROOT or folder.startswith(SOURCE_ROOT + os.sep):
            return folder
    return None


def options_key(options):
    """The options with the values of path definitions and the project's own include folders
    left out: units with the same key may be read in one run (see merged_options). A path
    definition that a header may test (Qt's, or one an #if of a project's header names) counts by
    its name; the others not at all: a unit's sources see its own (path_definitions), and a
    header that uses one outside an #if fails the run when it comes without it, never hides a
    warning."""
    key = []
    for arg in options:
        if own_include(arg):
            continue
        definition = own_definition(arg)
        if definition:
            if definition[0].startswith("QT_") or definition[0] in tested_in_headers():
                key.append(f"-D{definition[0]}=...")
            continue
        key.append(arg)
    return tuple(key)


_tested_in_headers = set()
CONDITIONAL = re.compile(r"^\s*#\s*(?:if|ifdef|ifndef|elif|elifdef|elifndef)\b(.*)$", re.M)


def tested_in_headers():
    """The names the preprocessor's conditionals of the project's headers name (computed once)."""
    if not _tested_in_headers:
        for name in headers_under(SOURCE_ROOT):
            try:
                with open(os.path.join(SOURCE_ROOT, name), encoding="utf-8", errors="replace") as f:
                    for condition in CONDITIONAL.findall(f.read()):
                        _tested_in_headers.update(re.findall(r"\w+", condition))
            except OSError:
                pass
        _tested_in_headers.add("")
    return _tested_in_headers


_headers_cache = {}


def headers_under(folder):
    """The headers an #include may name relative to an include folder (build folders pruned)."""
    if folder not in _headers_cache:
        found = set()
        for path, dirs, files in os.walk(folder):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            relative = os.path.relpath(path, folder)
            found.update(os.path.normpath(os.path.join(relative, f)) for f in files
                         if HEADER.search(f))
        _headers_cache[folder] = found
    return _headers_cache[folder]


def include_folders(run):
    """The project's include folders of the units of a run, in order, each once."""
    folders = []
    for unit in run:
        for arg in unit[3]:
            folder = own_include(arg)
            if folder and folder not in folders:
                folders.append(folder)
    return folders


def folders_agree(folders):
    """Whether no header is found under two of the folders: then every #include finds the same
    header whether the other units' folders are searched too or not."""
    seen = set()
    for folder in folders:
        names = headers_under(folder)
        if seen & names:
            return False
        seen |= names
    return True


def merged_options(run):
    """The options of one g++ run over the units of a run: the first unit's, with the include
    folders of all of them (in place of the first's own)."""
    options, placed = [], False
    for arg in run[0][3]:
        if own_include(arg):
            if not placed:
                options += [f"-I{f}" for f in include_folders(run)]
                placed = True
            continue
        options.append(arg)
    if not placed:
        options = [f"-I{f}" for f in include_folders(run)] + options
    return options


def path_definitions(unit, run):
    """The lines that give a unit's sources its own path definitions (and library mark) and none
    of the others'."""
    names = []
    for other in run:
        for arg in other[3]:
            definition = own_definition(arg)
            if definition and definition[0] not in names:
                names.append(definition[0])
    lines = [f"#undef {name}\n" for name in names]
    if sources_match(unit, HARNESS):
        index = run.index(unit)
        lines += [f"#undef {name}\n#define {name} {name}_{index}\n" for name in HARNESS_ENTRIES]
    for arg in unit[3]:
        definition = own_definition(arg)
        if definition:
            lines.append(f"#define {definition[0]} {definition[1]}\n")
    return "".join(lines)


def together(all_units, limit=MERGED_SIZE):
    """The units to read in one g++ run each: a list of lists of units. Units of several targets
    with the same options (the test programs of one folder) share most of their
    headers, and a small window test spends nearly all its time in them (the standard library's,
    Qt's and GoogleTest's): so they are read together, a few at a time up to `limit` bytes of
    sources, the smallest first; a larger unit is read alone. Options that differ only in the
    values of path definitions or in the project's include folders count as the same when no
    header is found under two of those folders."""
    groups = {}
    result = []
    for unit in all_units:
        if defines_main(unit):
            result.append([unit])
        else:
            groups.setdefault((unit[1], unit[2], options_key(unit[3])), []).append(unit)
    for key in sorted(groups):
        members = groups[key]
        if not folders_agree(include_folders(members)):
            # Read together only the units whose options are the same.
            split = {}
            for unit in members:
                split.setdefault(tuple(unit[3]), []).append(unit)
            parts = [split[k] for k in sorted(split)]
        else:
            parts = [members]
        for part in parts:
            run, size = [], 0
            for unit in sorted(part, key=lambda u: (u[5], u[0])):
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
    text = ""
    if len(run) > 1:
        options = merged_options(run)
        for unit in run:
            own = [f for f in unit_sources(unit) if f not in files]
            files += own
            text += path_definitions(unit, run) + "".join(f'#include "{f}"\n' for f in own)
    else:
        text = "".join(f'#include "{f}"\n' for f in run[0][4])
    command = [driver, *options, "-fsyntax-only", "-x", language, "-"]
    # The child is waited for here, so that its processor time is known (the log's figure).
    with tempfile.TemporaryFile(mode="w+") as output:
        child = subprocess.Popen(command, cwd=directory, stdin=subprocess.PIPE, stdout=output,
                                 stderr=subprocess.STDOUT, text=True)
        child.stdin.write(text)
        child.stdin.close()
        _, wait_status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(wait_status)
        output.seek(0)
        messages = output.read()
    if LOG:
        LOG(f"g++ run: {usage.ru_utime + usage.ru_stime:7.1f} s "
            f"{'accepted' if child.returncode == 0 else 'rejected'} "
            f"{len(run)} unit{'s' if len(run) > 1 else ''} ({sum(u[5] for u in run)} B): "
            f"{', '.join(u[0] for u in run)}")
    return child.returncode, messages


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
    parser.add_argument("--log", action="store_true",
                        help="print each g++ run's units, processor time and verdict")
    args = parser.parse_args()
    if args.log:
        global LOG
        LOG = lambda line: print(line, flush=True)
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
