#!/usr/bin/env python3
"""Counts the figures of the code's shape that docs/architecture.md prints.

Class size: lines of code (no blank or comment-only lines) of a class's declaration in its header
plus the bodies of its member functions defined anywhere under src/ and platform/. A function's size
counts the same way, from its signature's line to its closing brace. With --figures it also counts,
under src/: the calls of `::instance()`, the `customEvent` overrides, the static hooks (a static member
or free function handing out a writable `std::function` or a list of them, a static or
namespace-scope variable of such a type or of a function pointer type, and a static `install` of a
hooks object: whatever a test or the start-up sets for the whole process) and the public widget
pointers (pointer data members of a widget type, Qt's or ours, in a class's public part or a struct).
With --where it also prints where each hook and each public widget pointer is.

  python3 scripts/shape-figures.py [--top N] [--class NAME ...] [--functions-over N] [--max N]
                                   [--figures]

With --max N the exit status is 1 when a class is larger than N lines (the classes named with
--class, or all)."""
import argparse
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCE_DIRS = ["src", "platform"]
EXTS = (".h", ".cpp")

CLASS_RE = re.compile(r"^\s*(?:class|struct)\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{")
# A member definition begins a line: return type (optional), Class::name( ... with no ';' before '{'.
MEMBER_RE = re.compile(r"^(?:[\w:<>,*&\s~]+?\s+[*&]*)?(\w+)::(~?\w+|operator\W+)\s*\(")


QT_WIDGETS = set("""QWidget QFrame QLabel QPushButton QToolButton QAbstractButton QCheckBox QRadioButton
QLineEdit QTextEdit QPlainTextEdit QComboBox QSpinBox QDoubleSpinBox QSlider QScrollBar QProgressBar
QTabWidget QTabBar QStackedWidget QTableView QTreeView QListView QTableWidget QTreeWidget QListWidget
QHeaderView QGroupBox QScrollArea QSplitter QDateTimeEdit QDateEdit QTimeEdit QCalendarWidget QDialog
QMenu QMenuBar QToolBar QStatusBar QDockWidget QMainWindow QAbstractItemView QAbstractScrollArea
QAbstractSpinBox QAbstractSlider QTextBrowser QGraphicsView QOpenGLWidget QDialogButtonBox QLCDNumber
QFileDialog QMessageBox QInputDialog QProgressDialog QWebEngineView QVideoWidget QRubberBand
QSizeGrip QKeySequenceEdit QCommandLinkButton QDial QFontComboBox QMdiArea QToolBox""".split())
HOOK_RES = [
    # static accessor or free function handing out a writable std::function (or a list of them)
    re.compile(r"^\s*(?:static\s+)?(?:QList|std::vector)?<?\s*std::function<.*>\s*>?\s*&\s*(\w+)\s*\(\s*\)\s*;"),
    # static or namespace-scope std::function / function pointer variable
    re.compile(r"^(?:static\s+|inline\s+|extern\s+)+std::function<.*>\s+(\w+)\s*(?:=[^;]*)?;"),
    re.compile(r"^\s*static\s+(?:inline\s+)?std::function<.*>\s+(\w+)\s*(?:=[^;]*)?;"),
    re.compile(r"^\s*static\s+[\w:<>]+\s*\(\s*\*\s*(\w+)\s*\)\s*\([^)]*\)\s*(?:=[^;]*)?;"),
    # a process-wide hooks object installed by a static call
    re.compile(r"^\s*static\s+void\s+(install)\s*\(\s*\w+\s*\*\s*\w+\s*\)\s*;"),
]


def widget_classes():
    """Qt's widget classes and ours that derive from one of them (directly or through ours)."""
    bases = {}
    decl = re.compile(r"^\s*class\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?:\s*([^{;]*)")
    for folder, _, files in os.walk(os.path.join(ROOT, "src")):
        for name in files:
            if name.endswith(EXTS):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = decl.match(line)
                        if m:
                            bases[m.group(1)] = re.findall(r"(?:public|protected|private)\s+([\w:]+)",
                                                           m.group(2))
    known = set(QT_WIDGETS)
    grown = True
    while grown:
        grown = False
        for cls, its in bases.items():
            if cls not in known and any(b.split("::")[-1] in known for b in its):
                known.add(cls)
                grown = True
    return known


def hooks_and_pointers():
    widgets = widget_classes()
    init = r"(?:\s*=\s*\w+|\s*\{\s*\w*\s*\})?"
    member = re.compile(r"^\s*(?:const\s+)?([\w:]+)\s*\*\s*(?:const\s+)?\w+%s((?:\s*,\s*\*\s*\w+%s)*)\s*;"
                        % (init, init))
    hooks, pointers = [], []
    for folder, _, files in sorted(os.walk(os.path.join(ROOT, "src"))):
        for name in sorted(files):
            if not name.endswith(EXTS):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, ROOT)
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
            access = []  # one entry per open class or struct: its current access
            depth = 0
            starts = []
            for number, line in enumerate(lines, 1):
                text = line.split("//")[0]
                # in a source file only what stands at file scope: the static inside an accessor's
                # body is the hook its header already counts
                for rx in HOOK_RES if name.endswith(".h") or not text[:1].isspace() else []:
                    if rx.match(text):
                        hooks.append("%s:%d" % (rel, number))
                        break
                if not name.endswith(".h"):
                    continue
                m = re.match(r"^\s*(class|struct)\s+(?:\w+\s+)?\w+\s*(?:final\s*)?(?::[^;{]*)?\{?\s*$", text)
                if m and not text.rstrip().endswith(";"):
                    starts.append((depth, "public" if m.group(1) == "struct" else "private"))
                a = re.match(r"^\s*(public|protected|private)\s*(?:slots|Q_SLOTS)?\s*:", text)
                if a and starts:
                    d, _ = starts[-1]
                    starts[-1] = (d, a.group(1))
                elif starts and starts[-1][1] == "public" and depth == starts[-1][0] + 1:
                    p = member.match(text)
                    if p and p.group(1).split("::")[-1] in widgets:
                        pointers += ["%s:%d" % (rel, number)] * (1 + p.group(2).count(","))
                depth += text.count("{") - text.count("}")
                while starts and depth <= starts[-1][0] and "}" in text:
                    starts.pop()
    return hooks, pointers


def code_lines(lines):
    """1 for each line that is not blank or a comment only (block comments followed)."""
    out = []
    in_block = False
    for line in lines:
        s = line.strip()
        if in_block:
            if "*/" in s:
                in_block = False
                rest = s.split("*/", 1)[1].strip()
                out.append(1 if rest and not rest.startswith("//") else 0)
            else:
                out.append(0)
            continue
        if not s or s.startswith("//"):
            out.append(0)
            continue
        if s.startswith("/*"):
            if "*/" not in s:
                in_block = True
            out.append(0)
            continue
        out.append(1)
    return out


def strip_strings(line):
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    line = re.sub(r"'(?:\\.|[^'\\])*'", "''", line)
    return line.split("//", 1)[0]


def block_end(lines, start):
    """The index of the line that closes the first brace opened at or after start."""
    depth = 0
    opened = False
    for i in range(start, len(lines)):
        text = strip_strings(lines[i])
        for ch in text:
            if ch == "{":
                depth += 1
                opened = True
            elif ch == "}":
                depth -= 1
                if opened and depth == 0:
                    return i
        if not opened and ";" in text and i > start:
            return None
    return None


def scan(path, classes, functions):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    counted = code_lines(lines)
    i = 0
    while i < len(lines):
        line = lines[i]
        m = CLASS_RE.match(line) if path.endswith(".h") else None
        if m:
            end = block_end(lines, i)
            if end is not None:
                classes[m.group(1)] = classes.get(m.group(1), 0) + sum(counted[i : end + 1])
                i = end + 1
                continue
        m = MEMBER_RE.match(line)
        if m and not line.startswith((" ", "\t")) and "=" not in strip_strings(line).split("(")[0]:
            # The signature may run over several lines: the body starts at the first '{' before a ';'.
            end = block_end(lines, i)
            if end is not None:
                size = sum(counted[i : end + 1])
                cls = m.group(1)
                classes[cls] = classes.get(cls, 0) + size
                functions.append((size, "%s::%s" % (cls, m.group(2)), os.path.relpath(path, ROOT), i + 1))
                i = end + 1
                continue
        i += 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--top", type=int, default=10)
    parser.add_argument("--class", dest="names", action="append", default=[])
    parser.add_argument("--functions-over", type=int, default=0)
    parser.add_argument("--max", type=int, default=0)
    parser.add_argument("--figures", action="store_true")
    parser.add_argument("--where", action="store_true")
    args = parser.parse_args()
    classes = {}
    functions = []
    for d in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(ROOT, d)):
            for name in sorted(files):
                if name.endswith(EXTS):
                    scan(os.path.join(folder, name), classes, functions)
    shown = [(classes.get(n, 0), n) for n in args.names] if args.names else \
        sorted(((v, k) for k, v in classes.items()), reverse=True)[: args.top]
    for size, name in shown:
        print("%6d  %s" % (size, name))
    if args.functions_over:
        long_ones = sorted((f for f in functions if f[0] > args.functions_over), reverse=True)
        print("functions over %d lines: %d" % (args.functions_over, len(long_ones)))
        for size, name, path, line in long_ones:
            print("%6d  %s  (%s:%d)" % (size, name, path, line))
    if args.figures:
        instance_calls = 0
        custom_events = 0
        for folder, _, files in os.walk(os.path.join(ROOT, "src")):
            for name in files:
                if not name.endswith(EXTS):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                instance_calls += len(re.findall(r"::instance\(\)", text))
                if name.endswith(".h"):
                    custom_events += len(re.findall(r"void\s+customEvent\s*\(\s*QEvent", text))
        hooks, pointers = hooks_and_pointers()
        print("::instance() calls in src: %d" % instance_calls)
        print("static hooks in src: %d" % len(hooks))
        print("public widget pointers in src: %d (in %d headers)"
              % (len(pointers), len({w.split(":")[0] for w in pointers})))
        if args.where:
            for w in hooks:
                print("hook  %s" % w)
            for w in pointers:
                print("pointer  %s" % w)
        print("customEvent overrides in src: %d" % custom_events)
        over = sorted(((v, k) for k, v in classes.items() if v > 1200), reverse=True)
        print("classes over 1200 lines: %d" % len(over))
    if args.max and any(size > args.max for size, _ in shown):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
