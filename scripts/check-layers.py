#!/usr/bin/env python3
"""Checks the library layers against each other.

1. The link graph: every kx_add_library(...) call under src/ and platform/ gives a library, its folder
   and the libraries of ours it links (PUBLIC_LIBS and PRIVATE_LIBS).
2. The includes: a source file may include a header of its own library or of a library that its
   library reaches through its links; any other include across libraries is refused.
3. The table of docs/architecture.md ("Layout and libraries"): one row per library, its Links column
   naming exactly the libraries of ours it links, and every row below the rows of what it links.
4. The device core links no Qt Widgets: neither the libraries named in NO_WIDGETS nor any library
   under platform/, nor anything they reach through their links (their Qt set is not the widget
   one: plain, or GUI NO_WIDGETS).

Exit status 1 and one line per difference when any check fails. Run from anywhere.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CODE_ROOTS = ("src", "platform")
SOURCE_ENDINGS = (".cpp", ".h")

# Libraries that must not link Qt Widgets, besides every library under platform/.
NO_WIDGETS = ("kx_device", "kx_vendors", "kx_sdkwrapper", "kx_params", "kx_logs", "kx_files", "kx_app")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def strip_cmake_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def cmake_calls(text, name):
    """The argument texts of every call of a CMake command."""
    calls = []
    for match in re.finditer(r"\b%s\s*\(" % re.escape(name), text):
        depth = 1
        i = match.end()
        while i < len(text) and depth:
            if text[i] == "(":
                depth += 1
            elif text[i] == ")":
                depth -= 1
            i += 1
        calls.append(text[match.end():i - 1])
    return calls


KEYWORDS = {"GUI", "NO_WIDGETS", "NO_UNITY", "SOURCES", "QT", "PUBLIC_LIBS", "PRIVATE_LIBS", "INCLUDE_DIRS"}


def parse_library(args):
    words = args.split()
    name = words[0]
    lists = {}
    current = None
    flags = set()
    for word in words[1:]:
        if word in ("GUI", "NO_WIDGETS", "NO_UNITY"):
            flags.add(word)
            current = None
        elif word in KEYWORDS:
            current = word
            lists.setdefault(word, [])
        elif current:
            lists[current].append(word)
    return name, flags, lists


def glob_dirs(folder, args):
    """The folders whose files a library's GLOB takes (relative to the repository)."""
    dirs = set()
    for call in args:
        for pattern in re.findall(r"\$\{CMAKE_CURRENT_SOURCE_DIR\}/([^\s)]*)", call):
            sub = os.path.dirname(pattern)
            dirs.add(os.path.normpath(os.path.join(folder, sub)))
    return dirs


def find_libraries():
    libraries = {}
    for top in CODE_ROOTS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            if "CMakeLists.txt" not in files:
                continue
            text = strip_cmake_comments(read(os.path.join(dirpath, "CMakeLists.txt")))
            folder = os.path.relpath(dirpath, ROOT)
            globs = cmake_calls(text, "file")
            for args in cmake_calls(text, "kx_add_library"):
                name, flags, lists = parse_library(args)
                sources_var = " ".join(lists.get("SOURCES", []))
                dirs = set()
                for g in globs:
                    var = g.split()[1] if len(g.split()) > 1 else ""
                    if var and "${%s}" % var in sources_var:
                        dirs |= glob_dirs(folder, [g])
                if not dirs:
                    dirs = {folder}
                all_links = lists.get("PUBLIC_LIBS", []) + lists.get("PRIVATE_LIBS", [])
                links = [w for w in all_links if w.startswith("kx_")]
                libraries[name] = {
                    "folder": folder,
                    "dirs": dirs,
                    "widgets": ("GUI" in flags and "NO_WIDGETS" not in flags) or
                               "Widgets" in lists.get("QT", []) or "Qt5::Widgets" in all_links,
                    "links": links,
                    "qt": lists.get("QT", []),
                }
    # Only the libraries built here count (kx_resources, for one, is the resource bundle).
    for lib in libraries.values():
        lib["links"] = [link for link in lib["links"] if link in libraries]
    return libraries


def owner_of(path, libraries):
    """The library whose folders hold the file (the deepest match)."""
    best = None
    best_len = -1
    folder = os.path.dirname(path)
    for name, lib in libraries.items():
        for d in lib["dirs"]:
            if (folder == d or folder.startswith(d + os.sep)) and len(d) > best_len:
                # A library globbing only its own folder does not own the subfolders that have
                # their own CMakeLists.txt.
                if folder != d and not any(folder == o or folder.startswith(o + os.sep)
                                           for o in lib["dirs"] if o != d):
                    sub = folder
                    owned = True
                    while sub != d:
                        if os.path.exists(os.path.join(ROOT, sub, "CMakeLists.txt")):
                            owned = False
                            break
                        sub = os.path.dirname(sub)
                    if not owned:
                        continue
                best, best_len = name, len(d)
    return best


def reach(libraries):
    closure = {}

    def visit(name, trail):
        if name in closure:
            return closure[name]
        if name in trail:
            return set()
        out = set()
        for link in libraries.get(name, {}).get("links", []):
            out.add(link)
            out |= visit(link, trail | {name})
        closure[name] = out
        return out

    for name in libraries:
        visit(name, frozenset())
    return closure


def header_index(libraries):
    """Every header of ours: path relative to each include root it can be named from -> owner."""
    by_name = {}
    for top in CODE_ROOTS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            for f in files:
                if not f.endswith(".h"):
                    continue
                path = os.path.relpath(os.path.join(dirpath, f), ROOT)
                owner = owner_of(path, libraries)
                if owner:
                    by_name.setdefault(path, owner)
    return by_name


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def resolve(include, source, headers, include_roots):
    candidates = [os.path.normpath(os.path.join(os.path.dirname(source), include))]
    candidates += [os.path.normpath(os.path.join(r, include)) for r in include_roots]
    for c in candidates:
        if c in headers:
            return c
    return None


def check_includes(libraries, problems):
    headers = header_index(libraries)
    closure = reach(libraries)
    include_roots = ["src", "platform"]
    for lib in libraries.values():
        for d in lib["dirs"]:
            if os.path.basename(d) == "include" or os.path.isdir(os.path.join(ROOT, d, "include")):
                include_roots.append(d if os.path.basename(d) == "include" else os.path.join(d, "include"))
            include_roots.append(d)
    for top in CODE_ROOTS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            for f in files:
                if not f.endswith(SOURCE_ENDINGS):
                    continue
                source = os.path.relpath(os.path.join(dirpath, f), ROOT)
                owner = owner_of(source, libraries)
                if not owner:
                    continue
                for _, include in INCLUDE.findall(read(os.path.join(ROOT, source))):
                    header = resolve(include, source, headers, include_roots)
                    if not header:
                        continue
                    target = headers[header]
                    if target != owner and target not in closure[owner]:
                        problems.append("%s (%s) includes %s of %s, which %s does not link" %
                                        (source, owner, include, target, owner))


def table_rows(known):
    text = read(os.path.join(ROOT, "docs", "architecture.md"))
    start = text.index("## Layout and libraries")
    end = text.index("\n## ", start + 1)
    rows = []
    for line in text[start:end].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 5 or not cells[0].startswith("`kx_"):
            continue
        name = cells[0].strip("`")
        links_text = re.sub(r"\([^)]*\)", "", cells[3])
        # Libraries of ours are named without their prefix; other words (system libraries, "all")
        # are not ours.
        links = {"kx_" + w.strip() for w in links_text.split(",") if "kx_" + w.strip() in known}
        rows.append((name, links))
    return rows


def check_table(libraries, problems):
    rows = table_rows(set(libraries))
    names = [r[0] for r in rows]
    for name in sorted(set(libraries) - set(names)):
        problems.append("docs/architecture.md: no row for %s" % name)
    for name in sorted(set(names) - set(libraries)):
        problems.append("docs/architecture.md: row for %s, which CMake does not build" % name)
    seen = set()
    for name, links in rows:
        if name in libraries:
            actual = set(libraries[name]["links"])
            if links != actual:
                problems.append("docs/architecture.md: %s links %s, the table says %s" %
                                (name, ", ".join(sorted(actual)) or "nothing",
                                 ", ".join(sorted(links)) or "nothing"))
            for link in sorted(actual):
                if link in libraries and link not in seen:
                    problems.append("docs/architecture.md: %s is above %s, which it links" % (name, link))
        seen.add(name)


def check_widgets(libraries, problems):
    closure = reach(libraries)
    names = set(NO_WIDGETS) | {n for n, lib in libraries.items() if lib["folder"].split(os.sep)[0] == "platform"}
    for name in sorted(names):
        lib = libraries.get(name)
        if not lib:
            problems.append("%s: named in NO_WIDGETS, but CMake does not build it" % name)
            continue
        if lib["widgets"]:
            problems.append("%s links Qt Widgets" % name)
        for link in sorted(closure[name]):
            if libraries[link]["widgets"]:
                problems.append("%s links Qt Widgets through %s" % (name, link))


def main():
    libraries = find_libraries()
    problems = []
    check_includes(libraries, problems)
    check_table(libraries, problems)
    check_widgets(libraries, problems)
    for p in problems:
        print(p)
    if problems:
        print("layer check: %d difference(s)" % len(problems), file=sys.stderr)
        return 1
    print("layer check: %d libraries, links, includes and table agree" % len(libraries))
    return 0


if __name__ == "__main__":
    sys.exit(main())
