#!/usr/bin/env python3
"""Prints, as sources.list lines, this machine's apt sources of one Debian release
(CODENAME and its -updates, -security and other suites), from sources.list and
sources.list.d (one-line and deb822 files). Exits 1 when there is none; with
--reachable, exits 2 when the first of them does not answer.

usage: debian_sources.py CODENAME [--reachable]"""

import glob
import sys
import urllib.request

codename = sys.argv[1]
lines = []


def wanted(suite):
    return suite == codename or suite.startswith(codename + "-")


def one_line(path):
    for raw in open(path, encoding="utf-8"):
        words = raw.split("#", 1)[0].split()
        if not words or words[0] != "deb":
            continue
        # deb [options] URI SUITE COMPONENT...
        rest = words[1:]
        options = ""
        if rest and rest[0].startswith("["):
            end = next(i for i, w in enumerate(rest) if w.endswith("]"))
            options = " ".join(rest[:end + 1]) + " "
            rest = rest[end + 1:]
        if len(rest) >= 3 and wanted(rest[1]):
            lines.append(f"deb {options}{' '.join(rest)}")


def deb822(path):
    stanzas, fields, key = [], {}, None
    for raw in list(open(path, encoding="utf-8")) + [""]:
        line = raw.rstrip("\n")
        if line.startswith("#"):
            continue
        if not line.strip():
            if fields:
                stanzas.append(fields)
            fields, key = {}, None
        elif line[0] in " \t" and key:
            fields[key] += " " + line.strip()
        elif ":" in line:
            key, value = line.split(":", 1)
            key = key.strip().lower()
            fields[key] = value.strip()
    for s in stanzas:
        if s.get("enabled", "yes").lower() == "no" or "deb" not in s.get("types", "").split():
            continue
        options = f"[signed-by={s['signed-by']}] " if s.get("signed-by", "").startswith("/") else ""
        for uri in s.get("uris", "").split():
            for suite in s.get("suites", "").split():
                if wanted(suite):
                    lines.append(f"deb {options}{uri} {suite} {s.get('components', 'main')}")


for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        one_line(path)
    except FileNotFoundError:
        pass
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    deb822(path)

if not lines:
    sys.exit(1)
print("\n".join(lines))
if "--reachable" in sys.argv[2:]:
    uri = next(w for w in lines[0].split() if "://" in w)
    release = f"{uri.rstrip('/')}/dists/{lines[0].split()[-2]}/Release"
    try:
        urllib.request.urlopen(urllib.request.Request(release, method="HEAD"), timeout=20)
    except OSError as error:
        print(f"{release}: {error}", file=sys.stderr)
        sys.exit(2)
