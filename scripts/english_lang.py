#!/usr/bin/env python3
"""Keeps languages/english.lang complete: every key that the code looks up
with a default (translate, tr_, translated, tr; the main window's text
tables) must be in the file. Without arguments it adds the missing keys as
"key=default" lines (UTF-16LE with a byte-order mark, CR LF between lines);
with --check it only lists them and fails when there are any. A key whose
default is the control's own caption is listed with an empty text and must be
filled in by hand."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LANG = ROOT / "languages" / "english.lang"
SKIP = {"tests", ".git"}
CALL_NAMES = r"\b(?:translate|tr_|translated|tr|problem)\("
# A string argument: literals, side by side, optionally wrapped in one Qt string maker.
WRAP = r"(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8|QString)"
LITS = r'(?:"(?:[^"\\\n]|\\.)*"\s*)+'
ARG = re.compile(r"\s*(?:" + WRAP + r"\s*\(\s*(" + LITS + r")\)|(" + LITS + r"))\s*$", re.S)
LIT = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# Files whose brace rows {"key", "default"} are texts to translate.
TABLE_FILES = {"mainwindow/main_texts.cpp"}
TEXT_ROW = re.compile(r'\{"[^"]+",\s*"((?:[^"\\]|\\.)*)",\s*(nullptr|' + LITS + r'),\s*TextRow::')
PAIR_ROW = re.compile(r'\{\s*"((?:[^"\\]|\\.)*)"\s*,\s*(' + LITS + r')\s*(?:,\s*"[^"]*"\s*)?\}(?=\s*[,}])')
TIP_ROW = re.compile(r'\{"[^"]+_[iI]mg",\s*(' + LITS + r'),\s*(' + LITS + r'),\s*(' + LITS + r'),\s*(' + LITS + r')\}')


def strip_comments(text):
    out, i, n = [], 0, len(text)
    pattern = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|//[^\n]*|/\*.*?\*/', re.S)
    for m in pattern.finditer(text):
        out.append(text[i:m.start()])
        tok = m.group(0)
        out.append(tok if tok[0] in "\"'" else "\n" * tok.count("\n"))
        i = m.end()
    out.append(text[i:])
    return "".join(out)


def literal(chunk):
    return unescape("".join(LIT.findall(chunk)))


def arguments(text, start):
    """The top-level arguments of the call whose "(" ends just before start."""
    args, depth, i, begin = [], 0, start, start
    while i < len(text):
        c = text[i]
        if c == '"':
            i = skip_string(text, i)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                args.append(text[begin:i])
                return args
            depth -= 1
        elif c == "," and depth == 0:
            args.append(text[begin:i])
            begin = i + 1
        i += 1
    return args


def skip_string(text, i):
    i += 1
    while i < len(text) and text[i] != '"':
        i += 2 if text[i] == "\\" else 1
    return i + 1


def call_pairs(text):
    for m in re.finditer(CALL_NAMES, text):
        strings = []
        for arg in arguments(text, m.end()):
            s = ARG.match(arg)
            strings.append(literal(s.group(1) or s.group(2)) if s else None)
        for a, b in zip(strings, strings[1:]):
            if a is not None and b is not None:
                yield a, b
                break


def table_pairs(text):
    for m in TEXT_ROW.finditer(text):
        yield unescape(m.group(1)), None if m.group(2) == "nullptr" else literal(m.group(2))
    for m in TIP_ROW.finditer(text):
        yield literal(m.group(1)), literal(m.group(2))
        yield literal(m.group(3)), literal(m.group(4))
    for m in PAIR_ROW.finditer(text):
        yield unescape(m.group(1)), literal(m.group(2))


def used_keys():
    found = {}
    for path in sorted(ROOT.rglob("*")):
        rel = path.relative_to(ROOT)
        if path.suffix not in (".cpp", ".h") or SKIP & set(rel.parts) or rel.parts[0].startswith("build"):
            continue
        text = strip_comments(path.read_text(encoding="utf-8", errors="replace"))
        pairs = list(call_pairs(text))
        if rel.as_posix() in TABLE_FILES:
            pairs += table_pairs(text)
        for key, default in pairs:
            if not key:
                continue
            known = found.get(key.casefold())
            if known is None or known[1] is None:
                found[key.casefold()] = (key, default)
    return found


def unescape(text):
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def read_lines():
    raw = LANG.read_bytes() if LANG.exists() else b"\xff\xfe"
    return raw[2:].decode("utf-16-le").split("\r\n") if len(raw) > 2 else []


PLACEHOLDER = re.compile(r"%(\d+)")


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text)))


def main():
    lines = read_lines()
    texts = {line.split("=", 1)[0].casefold(): line.split("=", 1)[1] for line in lines if "=" in line}
    present = {line.split("=", 1)[0].casefold() for line in lines}
    used = used_keys()
    missing = [kd for k, kd in used.items() if k not in present]
    # A text without the placeholders the code fills shows its old numbers, never the ones filled in.
    stale = [(key, default) for k, (key, default) in used.items()
             if k in texts and default is not None and placeholders(default) != placeholders(texts[k])]
    if "--check" in sys.argv:
        for key, default in missing:
            print(f"{key}={default if default is not None else ''}")
        if missing:
            print(f"{len(missing)} key(s) used in the code are missing from {LANG.relative_to(ROOT)}; "
                  "run scripts/english_lang.py to add them", file=sys.stderr)
        for key, default in stale:
            print(f"{key}: the text lacks the placeholders of the code's default: {default}")
        if stale:
            print(f"{len(stale)} text(s) of {LANG.relative_to(ROOT)} lack the placeholders the code fills",
                  file=sys.stderr)
        return 1 if missing or stale else 0
    lines += [f"{key}={default}" for key, default in missing if default is not None]
    LANG.write_bytes(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))
    for key, default in missing:
        if default is None:
            print(f"{key}: no default in the code; add its text by hand")
    return 0


if __name__ == "__main__":
    sys.exit(main())
