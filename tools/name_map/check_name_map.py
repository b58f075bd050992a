#!/usr/bin/env python3
"""Lists the function and type names of design documents that the code neither defines nor
maps in docs/name-map.md.

    tools/name_map/check_name_map.py [--root DIR] [--verbose] DOCUMENT... --sections N,N-M,...

Each DOCUMENT is a Markdown file whose sections start with a level-one heading "# <word>
N.NNN: <title>", or a folder, which stands for every Markdown file in it. The sections named
are single numbers (1.125), ranges (1.125-1.127), a bare first number (1: every section 1.x)
or "all". An item of the list that matches no section of the documents is an error: a check
of nothing must not pass. Within the sections named, every name in backticks that reads as a
function or a type is checked (a name written with its arguments, "`name(a, b)`", is the
name before the parenthesis):

- a name with "::" (Class::member): the class and the member both appear in one source file;
- any other name: it appears as a whole word in the code of a source file (toolkit/, app/,
  platform/, tools/: .h, .cpp, .py, .S), comments left out;
- or the name appears in the name map (docs/name-map.md) in backticks, or as the start of a
  name written there with an ellipsis ("`rdDxf...`" covers every name beginning "rdDxf").

Names that read as functions or types: those with "::", those that start with an upper-case
letter and hold a lower-case one (not WORDS_IN_CAPITALS, which are header variables,
constants and platform symbols), and those with a lower-case prefix the code uses for its
functions (db, rd, gen, wr, pg, sat, acis, c_, dxf, dwg). Field names in lower camel case and
numbers are not names of functions or types, nor are the platform's own calls that the
documents name (PLATFORM_CALLS: the program draws through its own layers instead).

Every file the name map names in backticks (a path with a folder and a suffix) must exist:
a row that points at a moved file is reported as "moved or gone: PATH".

The exit status is 1 when a name is missing, a path is gone or a section item matches nothing,
each printed on a line of its own (a name with its section); 0 otherwise. When a DOCUMENT does
not exist the status is 77 (a skipped test), or 1 under CI=true.
"""

import argparse
import os
import re
import sys

FUNCTION_PREFIXES = ('db', 'rd', 'gen', 'wr', 'pg', 'sat', 'acis', 'c_', 'dxf', 'dwg')
SOURCE_FOLDERS = ('toolkit', 'app', 'platform', 'tools')
SOURCE_SUFFIXES = ('.h', '.cpp', '.py', '.S')
HEADING = re.compile(r'^# \w+ (\d+\.\d+):')
# Calls of the windowing platform that the documents name where they say what a step does;
# they read as type names but are nothing the program defines.
PLATFORM_CALLS = frozenset({'BitBlt', 'StretchBlt'})
BACKTICKED = re.compile(r'`([^`\n]+)`')
IDENTIFIER = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*$')
WORD = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')


class Sections:
    """The section list "1.101,1.125-1.127,2" (or "all") and which of its items matched."""

    def __init__(self, text):
        self.items = []  # (item as written, predicate on a section number)
        for item in text.split(','):
            item = item.strip()
            if not item:
                continue
            if item == 'all':
                self.items.append((item, lambda number: True))
            elif '-' in item:
                first, last = item.split('-')
                major, low = first.split('.')
                major_last, high = last.split('.')
                if major != major_last:
                    raise SystemExit('a range stays within one major number: ' + item)
                numbers = {'%s.%03d' % (major, n) for n in range(int(low), int(high) + 1)}
                self.items.append((item, numbers.__contains__))
            elif '.' in item:
                self.items.append((item, item.__eq__))
            elif item.isdigit():
                self.items.append((item, lambda number, major=item: number.split('.')[0] == major))
            else:
                raise SystemExit('not a section, range or first number: ' + item)
        if not self.items:
            raise SystemExit('no sections named')
        self.matched = set()

    def wants(self, number):
        hits = [item for item, matches in self.items if matches(number)]
        self.matched.update(hits)
        return bool(hits)

    def unmatched(self):
        return [item for item, _ in self.items if item not in self.matched]


def section_names(path, wanted):
    """{name: first section} of the backticked names in the wanted sections of one document."""
    names = {}
    current = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            heading = HEADING.match(line)
            if heading:
                current = heading.group(1) if wanted.wants(heading.group(1)) else None
                continue
            if line.startswith('# '):
                current = None
            if current is None:
                continue
            for found in BACKTICKED.findall(line):
                # "`genFoo`(args)" and "`CDib::Read` (an open `CFile`)" are names; so are
                # "`Name()`" and "`Name(x, y)`", written with their parentheses.
                name = found.split('(')[0].strip()
                if IDENTIFIER.match(name) and reads_as_function_or_type(name):
                    names.setdefault(name, current)
    return names


def reads_as_function_or_type(name):
    if name in PLATFORM_CALLS:
        return False
    if '::' in name:
        return True
    if name[0].isupper():
        return any(c.islower() for c in name)
    return name.startswith(FUNCTION_PREFIXES) and any(c.isupper() for c in name[2:])


def source_files(root):
    for folder in SOURCE_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = [d for d in dirs if not d.startswith('.')]
            for name in files:
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(base, name)


# Comments (a string literal stays: a name may be a text the code uses, such as the name of an
# environment variable); a name written only in a comment is not defined by the code. String
# and character literals are matched so that a comment marker or a quote inside one is not
# taken for the start of a comment or a string.
CPP_COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/|("(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\')', re.S)
PY_COMMENT = re.compile(r'#[^\n]*|("""(?:.|\n)*?"""|\'\'\'(?:.|\n)*?\'\'\'|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\')')


def code_of(path, text):
    """The text without its comments (and without Python's docstrings)."""
    if path.endswith('.py'):
        # Triple-quoted strings are docstrings in these tools: comments.
        return PY_COMMENT.sub(lambda m: ' ' if not m.group(1) or m.group(1).startswith(('"""', "'''")) else m.group(1), text)
    return CPP_COMMENT.sub(lambda m: m.group(1) or ' ', text)


def code_words(root):
    """Every word of the code of every source file, and per file its set of words."""
    words = set()
    per_file = []
    for path in source_files(root):
        with open(path, encoding='utf-8', errors='replace') as f:
            file_words = set(WORD.findall(code_of(path, f.read())))
        words |= file_words
        per_file.append(file_words)
    return words, per_file


def map_names(path):
    """Names written in backticks in the name map, and the stems written with an ellipsis."""
    names, stems = set(), set()
    with open(path, encoding='utf-8') as f:
        text = f.read()
    for found in BACKTICKED.findall(text):
        for part in re.split(r'[\s,()]+', found):
            if part.endswith('...') and len(part) > 3:
                stems.add(part[:-3])
            elif part:
                names.add(part.strip('`'))
    return names, stems


MAP_PATH = re.compile(r'`([A-Za-z0-9_.-]+(?:/[A-Za-z0-9_.-]+)+\.[a-z]+)`')


def map_paths(path):
    """The file paths written in backticks in the name map."""
    with open(path, encoding='utf-8') as f:
        return sorted(set(MAP_PATH.findall(f.read())))


def defined(name, words, per_file):
    if '::' not in name:
        return name in words
    parts = [p.lstrip('~') for p in name.split('::')]
    return any(all(p in file_words for p in parts) for file_words in per_file)


def mapped(name, names, stems):
    candidates = {name, name.split('::')[-1]}
    if any(c in names for c in candidates):
        return True
    return any(name.startswith(stem) or name.split('::')[-1].startswith(stem) for stem in stems)


def documents(given):
    """The Markdown files given, a folder standing for those in it and in its folders."""
    files = []
    for path in given:
        if os.path.isdir(path):
            files += sorted(os.path.join(folder, name) for folder, _, names in os.walk(path)
                            for name in names if name.endswith('.md'))
        elif os.path.exists(path):
            files.append(path)
        else:
            print('no such document or folder: %s' % path, file=sys.stderr)
            sys.exit(1 if os.environ.get('CI') == 'true' else 77)
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('documents', nargs='+')
    parser.add_argument('--sections', required=True)
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..'))
    parser.add_argument('--verbose', action='store_true', help='also count the names found')
    args = parser.parse_args()

    wanted = Sections(args.sections)
    names = {}
    for document in documents(args.documents):
        for name, section in section_names(document, wanted).items():
            names.setdefault(name, section)
    unmatched = wanted.unmatched()
    words, per_file = code_words(args.root)
    name_map = os.path.join(args.root, 'docs', 'name-map.md')
    in_map, stems = map_names(name_map)
    gone = [p for p in map_paths(name_map) if not os.path.exists(os.path.join(args.root, p))]

    missing = []
    counts = {'defined': 0, 'mapped': 0}
    for name, section in sorted(names.items(), key=lambda item: (item[1], item[0])):
        if defined(name, words, per_file):
            counts['defined'] += 1
        elif mapped(name, in_map, stems):
            counts['mapped'] += 1
        else:
            missing.append((section, name))
    for section, name in missing:
        print('%s %s' % (section, name))
    for path in gone:
        print('moved or gone: %s' % path)
    for item in unmatched:
        print('no section matches: %s' % item)
    if args.verbose:
        print('%d names: %d defined, %d mapped, %d missing' %
              (len(names), counts['defined'], counts['mapped'], len(missing)), file=sys.stderr)
    return 1 if missing or gone or unmatched else 0


if __name__ == '__main__':
    sys.exit(main())
