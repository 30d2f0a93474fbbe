#!/usr/bin/env python3
"""Checks that the game's folders include only folders below them.

Order, bottom to top: engine, core, model, battle, growth, activities, hud, services, app.
sdk/ holds interfaces any game folder may use (it itself sits on the engine alone). Tests,
benchmarks, fuzzers, tools and the development server may include anything; nothing in the game
may include them. An include is resolved as the compiler would (next to the file, then from the
project root), so a relative path or an angle-bracket include is caught too.

Usage: check-layers.py [ROOT]   (default: the checkout this script lives in)
Exit 0 when every include runs down the order, 1 with one line per offending include otherwise.
"""

import pathlib
import re
import sys

ORDER = ["engine", "core", "model", "battle", "growth", "activities", "hud", "services", "app"]
RANK = {name: i for i, name in enumerate(ORDER)}
FREE = {"tests", "bench", "fuzz", "tools", "devserver"}
SOURCES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed(src: str, dst: str) -> bool:
    if src == dst or src in FREE:
        return True
    if dst in FREE:
        return False
    if src == "sdk":
        return dst == "engine"
    if dst == "sdk":
        return src != "engine"  # the engine knows nothing of the game, its SDKs included
    if src in RANK and dst in RANK:
        return RANK[dst] < RANK[src]
    return True  # a folder outside the game (assets, config): not code the game builds


def top_folder(root: pathlib.Path, path: pathlib.Path):
    try:
        rel = path.resolve().relative_to(root)
    except ValueError:
        return None  # outside the checkout: a system or package header
    return rel.parts[0] if len(rel.parts) > 1 else None


def resolve(root: pathlib.Path, source: pathlib.Path, quote: str, name: str):
    candidates = [root / name]
    if quote == '"':
        candidates.insert(0, source.parent / name)
    for c in candidates:
        if c.is_file():
            return c
    return None


def strip_block_comments(text: str) -> str:
    # Keeps the line count, so reported line numbers stay right.
    return re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)


def check(root: pathlib.Path):
    faults = []
    for folder in ORDER + ["sdk"]:
        base = root / folder
        if not base.is_dir():
            continue
        for source in sorted(base.rglob("*")):
            if source.suffix not in SOURCES or not source.is_file():
                continue
            text = strip_block_comments(source.read_text(encoding="utf-8", errors="replace"))
            for number, line in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, source, m.group(1), m.group(2))
                dst = top_folder(root, target) if target else None
                if dst is None or allowed(folder, dst):
                    continue
                rel = source.relative_to(root)
                faults.append(f"{rel}:{number}: {folder}/ includes {m.group(2)} ({dst}/ is not below it)")
    return faults


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    root = root.resolve()
    if not (root / "engine").is_dir():
        print(f"check-layers: {root} holds no engine/ folder", file=sys.stderr)
        return 2
    faults = check(root)
    for f in faults:
        print(f, file=sys.stderr)
    if faults:
        print(f"check-layers: {len(faults)} include(s) against the order "
              + " < ".join(ORDER) + " (sdk/ anywhere above the engine)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
