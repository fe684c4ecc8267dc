#!/usr/bin/env python3
"""Writes a program's manual page from its --help text, gzipped.

A --help text already laid out as a manual page (headings such as NAME and SYNOPSIS at
the left margin, the text indented under them) is turned into roff as it is: paragraphs
of plain text are filled, indented lists and tables keep their lines. Any other --help
text goes through help2man, with its usage lines in the form help2man reads as the
synopsis (help_for_man.sh).

usage: man_page.py PROGRAM SUMMARY OUTPUT.1.gz HELP2MAN"""

import gzip
import os
import re
import subprocess
import sys

program, summary, output, help2man = sys.argv[1:5]
name = os.path.basename(program)
environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def run(*arguments):
    return subprocess.run([program, *arguments], env=environment, check=True,
                          capture_output=True, text=True).stdout


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def from_manual_layout(text, version):
    heading_re = re.compile(r"^[A-Z][A-Z ]*$")
    lines = [f'.TH {name.upper()} 1 "" "{roff(name)} {version}" "User Commands"']
    sections, current = [], None
    for line in text.splitlines():
        if heading_re.match(line):
            current = (line, [])
            sections.append(current)
        elif current is not None:
            current[1].append(line.rstrip())
    for heading, body in sections:
        lines.append(f".SH {heading}")
        blocks, block = [], []
        for line in body + [""]:
            if line.strip():
                block.append(line)
            elif block:
                blocks.append(block)
                block = []
        for block in blocks:
            if heading == "NAME":
                title, _, what = " ".join(line.strip() for line in block).partition(" - ")
                lines.append(f"{title} \\- {roff(what)}")
                continue
            prose = heading != "SYNOPSIS" and all(
                re.match(r"^    \S", line) and "  " not in line.strip() for line in block)
            if prose:
                lines.append(".PP")
                lines.extend(roff(line.strip()) for line in block)
            else:
                lines.append(".PP")
                lines.append(".nf")
                lines.extend(roff(line[4:] if line.startswith("    ") else line.strip())
                             for line in block)
                lines.append(".fi")
    return "\n".join(lines) + "\n"


help_text = run("--help")
if help_text.startswith("NAME\n"):
    version = run("--version").split()[-1]
    page = from_manual_layout(help_text, version)
else:
    page = subprocess.run(
        [help2man, "--no-info", "--section=1", f"--name={summary}",
         os.path.join(os.path.dirname(os.path.abspath(__file__)), "help_for_man.sh")],
        env=dict(environment, TAVI_PROGRAM=program), check=True, capture_output=True,
        text=True).stdout

part = output + ".part"
with open(part, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0,
                                             compresslevel=9) as packed:
    packed.write(page.encode())
os.replace(part, output)
