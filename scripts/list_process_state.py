#!/usr/bin/env python3
"""Lists the mutable variables of the process in the product's sources.

    scripts/list_process_state.py [--tools] [FOLDER...]

Prints one line per variable, `file:line kind name`, where kind is one of
  namespace      a variable at namespace scope (an anonymous namespace and `static` included)
  local-static   a function's `static` variable
  class-static   a class's `static` data member
  thread-local   a `thread_local` variable of any of those scopes
and the number found of each kind on standard error. A variable that is `const` or `constexpr`
itself is left out (a pointer to const that may be pointed elsewhere is listed). The folders
default to toolkit, app, platform and base (--tools adds tools). The reading of the sources is a
scan of their declarations, not a compiler's: docs/architecture.md ("State") says how its list
was checked against the symbols of a build.
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_FOLDERS = ["toolkit", "app", "platform", "base"]


def strip_code(text):
    """The text without comments, literals and preprocessor lines; line breaks are kept."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            # A directive, with its continued lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        raw = re.match(r'R"([^(\s]*)\(', text[i:i + 20])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # a digit separator: 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        if c == "\n":
            at_line_start = True
        out.append(c)
        i += 1
    return "".join(out)


SKIPPED_STARTS = re.compile(
    r"^(using|typedef|template|static_assert|friend|extern|namespace|class|struct|union|enum|"
    r"return|goto|break|continue|case|default|public|private|protected|Q_OBJECT|Q_)\b")
DECLARATOR = re.compile(r"([A-Za-z_]\w*(?:::[A-Za-z_]\w*)*)\s*(?:\[[^\]]*\]\s*)*$")


def collapse(statement):
    """The statement with its bracketed parts (<>, (), {}) kept only at their outside."""
    return re.sub(r"\s+", " ", statement).strip()


def head_of(statement):
    """The part before the initializer: up to the first '=' or '{' outside brackets."""
    depth = parens = 0
    for k, ch in enumerate(statement):
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth = max(0, depth - 1)
        elif ch == "(":
            parens += 1
        elif ch == ")":
            parens -= 1
        elif depth == 0 and parens == 0 and ch in "={":
            return statement[:k]
    return statement


def declared_variable(statement, in_class, local=False):
    """(name, thread_local) when the statement declares a mutable variable, else None."""
    s = collapse(statement)
    # An elaborated type ("struct sigaction name") declares a variable, not a class.
    s = re.sub(r"^((?:static |inline |thread_local )*)(?:struct|class|union|enum) (?=[\w:]+ [\w:])", r"\1", s)
    if not s or SKIPPED_STARTS.match(s) or s.startswith("~"):
        return None
    head = head_of(s).strip()
    if not head:
        return None
    if local:
        # A block's static is never a function: its arguments are the constructor's.
        head = re.sub(r"\s*\(.*\)\s*$", "", head)
    elif re.search(r"\w\s*\([^()]*(\([^()]*\)[^()]*)*\)\s*(const|noexcept|override|final|->.*|\s)*$", head) and \
            not re.search(r"\(\s*\*", head):
        # A function: the head ends with a parameter list (a variable at namespace scope is
        # initialised with '=' or braces here).
        return None
    if "operator" in head:
        return None
    words = re.findall(r"[A-Za-z_]\w*|\*|&|::|<|>|,", head)
    if "constexpr" in words or "constinit" in words and "const" in words:
        return None
    if in_class and "static" not in words:
        return None
    m = DECLARATOR.search(head)
    if not m:
        return None
    name = m.group(1)
    specifiers = head[: m.start()]
    if not re.search(r"[\w>*&]\s*$", specifiers):  # no type before the name: not a declaration
        return None
    # The object itself is const: `const` after the last '*', or no '*' and a `const` among the
    # specifiers (outside template arguments).
    outside = re.sub(r"<[^<>]*>", "", re.sub(r"<[^<>]*>", "", specifiers))
    if "*" in outside:
        tail = outside[outside.rindex("*") + 1:]
        if re.search(r"\bconst\b", tail):
            return None
    elif re.search(r"\bconst\b", outside):
        return None
    if in_class is False and "::" in name:
        return None  # the definition of a class's static member, listed where it is declared
    return name, bool(re.search(r"\bthread_local\b", specifiers))


def block_kind(before):
    """What a '{' opens, from the statement text in front of it."""
    t = collapse(before)
    if re.search(r'(^|\s)(inline\s+)?namespace(\s+[\w:]+)?\s*$', t) or re.search(r'extern "C"\s*$', t):
        return "namespace"
    if re.search(r"\b(class|struct|union)(\s+\[\[[^\]]*\]\])?(\s+[\w:]+(<[^{]*>)?)?(\s+final)?\s*(:[^{;]*)?$", t) and \
            not re.search(r"=", t):
        return "class"
    if re.search(r"\benum\b", t):
        return "enum"
    if re.search(r"\)\s*(const|noexcept|override|final|mutable|->[^;{}]*|\s|requires[^{]*)*$", t) or \
            re.search(r"\b(else|do|try)\s*$", t) or re.search(r"\)\s*:\s*[^;{}]*$", t):
        return "code"
    return "init"


def scan(path):
    text = strip_code(path.read_text(encoding="utf-8", errors="replace"))
    found = []
    stack = ["namespace"]
    statement, start_line, line = [], None, 1
    code_depth = 0  # how many enclosing blocks are code (function bodies and their blocks)

    def flush(end_char):
        nonlocal statement, start_line
        body = "".join(statement)
        kind = stack[-1]
        if kind in ("namespace", "class") and code_depth == 0:
            got = declared_variable(body, kind == "class")
            if got:
                name, tl = got
                what = "thread-local" if tl else ("class-static" if kind == "class" else "namespace")
                found.append((start_line, what, name))
        elif code_depth > 0 and kind not in ("class", "enum", "init"):
            s = collapse(body)
            if re.match(r"^(static\s+thread_local|thread_local\s+static|thread_local|static)\b", s):
                got = declared_variable(re.sub(r"^[^\w]*", "", s), False, local=True)
                if got:
                    name, tl = got
                    found.append((start_line, "thread-local" if tl else "local-static", name))
        statement, start_line = [], None

    i = 0
    while i < len(text):
        c = text[i]
        if c == "\n":
            line += 1
        if c == "{":
            kind = block_kind("".join(statement))
            if kind == "init" or (kind == "code" and stack[-1] == "init"):
                # An initializer or a lambda inside one: part of the statement.
                depth, j = 0, i
                while j < len(text):
                    if text[j] == "{":
                        depth += 1
                    elif text[j] == "}":
                        depth -= 1
                        if depth == 0:
                            break
                    j += 1
                line += text.count("\n", i, j)
                statement.append("{}")
                i = j + 1
                continue
            if kind == "class" and code_depth == 0:
                # The members are read as statements of their own; what follows the closing
                # brace ("} name;") is not a declaration this scan lists.
                pass
            stack.append(kind)
            if kind == "code":
                code_depth += 1
            statement, start_line = [], None
        elif c == "}":
            if len(stack) > 1:
                if stack.pop() == "code":
                    code_depth -= 1
            statement, start_line = [], None
        elif c == ";":
            flush(c)
        elif c == ":" and stack[-1] == "class" and re.fullmatch(r"\s*(public|private|protected|signals|slots|Q_SLOTS|Q_SIGNALS)(\s+(slots|Q_SLOTS))?\s*", "".join(statement)):
            statement, start_line = [], None
        else:
            if start_line is None and not c.isspace():
                start_line = line
            statement.append(c)
        i += 1
    return found


def main(argv):
    folders = [a for a in argv if not a.startswith("--")]
    if not folders:
        folders = DEFAULT_FOLDERS + (["tools"] if "--tools" in argv else [])
    counts = {}
    for folder in folders:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h", ".hpp", ".cc") or not path.is_file():
                continue
            for line, kind, name in scan(path):
                print(f"{path.relative_to(ROOT)}:{line} {kind} {name}")
                counts[kind] = counts.get(kind, 0) + 1
    total = sum(counts.values())
    print(", ".join(f"{k} {v}" for k, v in sorted(counts.items())) + f"; {total} in all", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1:])
