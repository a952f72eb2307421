#!/usr/bin/env python3
"""Adds the keys that the code looks up with translate(key, default) and that
languages/english.lang lacks, as "key=default" lines (UTF-16LE with a
byte-order mark, CR LF between lines). With --check it only lists them and
fails when there are any."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LANG = ROOT / "languages" / "english.lang"
STR = r'"((?:[^"\\]|\\.)*)"'
CALLS = [
    re.compile(r'translate\(\s*QStringLiteral\(' + STR + r'\)\s*,\s*QStringLiteral\(' + STR + r'\)'),
    # the windows' own wrappers: tr_("key", "default"), translated("key", "default")
    re.compile(r'\b(?:tr_|translated)\(\s*' + STR + r'\s*,\s*' + STR + r'\s*\)'),
]
# The main window's text tables hold their pairs as rows, not as calls.
TABLE_FILES = {"mainwindow/main_texts.cpp"}
TABLE_ROWS = [
    # control, key, default, kind / before, after
    re.compile(r'\{"[^"]+",\s*' + STR + r',\s*' + STR + r',\s*(?:TextRow::|"|nullptr)'),
    # picture, title key, title default, tip key, tip default
    re.compile(r'\{"[^"]+_[iI]mg",\s*' + STR + r',\s*' + STR + r',\s*' + STR + r',\s*' + STR + r'\}'),
    # key, default[, suffix]
    re.compile(r'\{' + STR + r',\s*' + STR + r'(?:,\s*"[^"]*")?\}(?=[,}])'),
]
SKIP = {"build", "tests", ".git"}


def used_keys():
    found = {}
    for path in sorted(ROOT.rglob("*")):
        if path.suffix not in (".cpp", ".h") or SKIP & set(path.relative_to(ROOT).parts):
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        pairs = [p for call in CALLS for p in call.findall(text)]
        if path.relative_to(ROOT).as_posix() in TABLE_FILES:
            for row in TABLE_ROWS:
                for m in row.findall(text):
                    pairs += [(m[i], m[i + 1]) for i in range(0, len(m), 2)]
        for key, default in pairs:
            found.setdefault(key.casefold(), (key, unescape(default)))
    return found


def unescape(text):
    return text.replace('\\"', '"').replace("\\\\", "\\")


def main():
    raw = LANG.read_bytes() if LANG.exists() else b"\xff\xfe"
    lines = raw[2:].decode("utf-16-le").split("\r\n") if len(raw) > 2 else []
    present = {line.split("=", 1)[0].casefold() for line in lines}
    missing = [kd for k, kd in used_keys().items() if k not in present]
    if "--check" in sys.argv:
        for key, default in missing:
            print(f"{key}={default}")
        return 1 if missing else 0
    lines += [f"{key}={default}" for key, default in missing]
    LANG.write_bytes(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
