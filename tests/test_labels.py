"""Every test of the build carries a label of its kind, so that each kind can be run on
its own (README, "Running the tests").

usage: test_labels.py CTEST BUILD_DIR LABEL...

Fails when a test has none of the labels, a label that is not one of them, more than one
kind (unit, widget, e2e), or is labelled unit while it runs on Qt's off-screen platform.
Tests whose binary is not built yet (CMake's "_NOT_BUILT" stand-ins) are passed over."""

import json
import subprocess
import sys

KINDS = {"unit", "widget", "e2e"}


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def problems(tests, known):
    found = []
    for test in tests:
        name = test["name"]
        if name.endswith("_NOT_BUILT"):
            continue
        props = properties(test)
        labels = set(props.get("LABELS", []))
        if not labels & known:
            found.append(f"{name}: no label of its kind ({', '.join(sorted(known))})")
            continue
        if labels - known:
            found.append(f"{name}: unknown label(s) {', '.join(sorted(labels - known))}")
        if len(labels & KINDS) > 1:
            found.append(f"{name}: more than one kind: {', '.join(sorted(labels & KINDS))}")
        environment = props.get("ENVIRONMENT", [])
        if "unit" in labels and "QT_QPA_PLATFORM=offscreen" in environment:
            found.append(f"{name}: labelled unit but runs on Qt's off-screen platform")
    return found


def main():
    ctest, build, known = sys.argv[1], sys.argv[2], set(sys.argv[3:])
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    found = problems(tests, known)
    counts = {}
    for test in tests:
        for label in properties(test).get("LABELS", []):
            counts[label] = counts.get(label, 0) + 1
    print(f"{len(tests)} tests: " + ", ".join(f"{label} {counts[label]}" for label in sorted(counts)))
    for problem in found:
        print("FAILED: " + problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
