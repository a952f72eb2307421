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
CALL = re.compile(r'translate\(\s*QStringLiteral\("((?:[^"\\]|\\.)*)"\)\s*,\s*QStringLiteral\("((?:[^"\\]|\\.)*)"\)')
SKIP = {"build", "tests", ".git"}


def used_keys():
    found = {}
    for path in sorted(ROOT.rglob("*")):
        if path.suffix not in (".cpp", ".h") or SKIP & set(path.relative_to(ROOT).parts):
            continue
        for key, default in CALL.findall(path.read_text(encoding="utf-8", errors="replace")):
            found.setdefault(key.casefold(), (key, default))
    return found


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
