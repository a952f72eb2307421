#!/usr/bin/env python3
"""Checks that every source of a configured build also compiles with clang
(syntax and templates, no code generated), so the code stays buildable with
both compilers of the platform. Needs clang++ (Debian: clang) and a build
folder configured by CMake with -DQUARLO_PCH=OFF (gcc's precompiled headers
mean nothing to clang); CMake writes its compile_commands.json.

    python3 scripts/clang_check.py [build-folder] [clang++-command]
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

build = sys.argv[1] if len(sys.argv) > 1 else "build-test"
clang = sys.argv[2] if len(sys.argv) > 2 else "clang++"
commands = json.load(open(os.path.join(build, "compile_commands.json")))


def check(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    if "ccache" in os.path.basename(args[0]):
        args = args[1:]
    kept, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a == "-o":
            skip = True
        elif a != "-c":
            kept.append(a)
    run = subprocess.run([clang, "-fsyntax-only", "-Wno-unknown-warning-option"] + kept,
                         cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], run.returncode, run.stderr


failed = 0
with ThreadPoolExecutor(max(1, (os.cpu_count() or 2) // 2)) as pool:
    for name, code, errors in pool.map(check, commands):
        if code:
            failed += 1
            print("FAIL", name)
            print("\n".join(line for line in errors.splitlines() if "error" in line))
print(f"{len(commands) - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
