#!/usr/bin/env python3
"""The index of docs/ (docs/README.md) names every page and picture of the folder and nothing
that is not there, and the project's README leads to it: no page is linked from nowhere."""
import re
import sys
from pathlib import Path

root = Path(__file__).resolve().parents[2]
docs = root / "docs"
index = (docs / "README.md").read_text(encoding="utf-8")
linked = set(re.findall(r"\]\(([^)#]+)\)", index))
present = {p.name for p in docs.iterdir() if p.is_file() and p.name != "README.md"}
problems = [f"docs/README.md does not list {name}" for name in sorted(present - linked)]
problems += [f"docs/README.md lists {name}, which is not in docs/" for name in sorted(linked - present)]
if "docs/README.md" not in (root / "README.md").read_text(encoding="utf-8"):
    problems.append("README.md does not lead to docs/README.md")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
