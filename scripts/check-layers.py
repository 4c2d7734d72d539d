#!/usr/bin/env python3
"""Checks the library layers against each other, from what the build itself says.

The facts come from the configured build folder, not from reading CMakeLists.txt:
- the link graph: CMake's own (`cmake --graphviz`), so every link counts, whether made by
  kx_add_library, a plain target_link_libraries, a variable or an interface library between;
- the libraries, their folders and headers: CMake's file API (codemodel-v2);
- the includes: the compiler's own list of every header each object of a library reads (the
  dependency log the build keeps; for an object not built yet, the compiler is asked with -M over
  the command of compile_commands.json).

Checks:
1. Includes: an object of a library reads only headers of its own library or of libraries it
   reaches through its links.
2. Widgets: a library without widgets (the ones named in NO_WIDGETS, every library under platform/
   and every library made without widgets, i.e. one that links kx_qt_core or kx_qt_image) reaches no
   Qt Widgets through its links, and none of its objects reads a header of Qt Widgets.
3. The table of docs/architecture.md ("Layout and libraries"): one row per library, its Links column
   naming exactly the libraries of ours it links, and every row below the rows of what it links.

Usage: check-layers.py [--build DIR]   (default $KX_BUILD_DIR, else build/ of the checkout)
       check-layers.py --self-test     (plants each fault in small fixture projects and shows it caught)
Exit status 1 and one line per difference when any check fails.
"""

import argparse
import concurrent.futures
import glob
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CODE_ROOTS = ("src", "platform")

# Libraries that must not reach Qt Widgets, besides every library under platform/ and every library
# made without widgets.
NO_WIDGETS = ("kx_device", "kx_vendors", "kx_sdkwrapper", "kx_params", "kx_logs", "kx_files", "kx_app")
# The Qt sets kx_add_library links: the first two carry no widgets.
WIDGET_FREE_SETS = ("kx_qt_core", "kx_qt_image")
WIDGETS_NODES = ("Qt5::Widgets", "Qt6::Widgets")
GRAPH = os.path.join("kx-layers", "links.dot")
GRAPHVIZ_OPTIONS = "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n"


class BuildError(Exception):
    pass


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


# --- What the build says ---------------------------------------------------------------------------


def cmake_inputs(source_root, build):
    """What a configuration reads: the build's own files and every CMake file of the tree."""
    yield os.path.join(build, "build.ninja")
    yield os.path.join(build, "CMakeCache.txt")
    for dirpath, dirs, files in os.walk(source_root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and
                   os.path.realpath(os.path.join(dirpath, d)) != os.path.realpath(build)]
        for f in files:
            if f == "CMakeLists.txt" or f.endswith(".cmake"):
                yield os.path.join(dirpath, f)


def prepare_build(source_root, build):
    """Asks CMake for the file API's code model and the link graph of the build folder; configures the
    folder again only when the graph is missing or older than the last generation."""
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        raise BuildError("%s is not a configured build folder (configure it first, or name one with --build)"
                         % build)
    query = os.path.join(build, ".cmake", "api", "v1", "query", "codemodel-v2")
    os.makedirs(os.path.dirname(query), exist_ok=True)
    fresh_query = not os.path.exists(query)
    if fresh_query:
        open(query, "w").close()
    options = os.path.join(build, "CMakeGraphVizOptions.cmake")
    if not os.path.exists(options) or read(options) != GRAPHVIZ_OPTIONS:
        with open(options, "w") as f:
            f.write(GRAPHVIZ_OPTIONS)
    graph = os.path.join(build, GRAPH)
    stale = fresh_query or not os.path.exists(graph)
    if not stale:
        made = os.path.getmtime(graph)
        stale = any(os.path.getmtime(path) > made for path in cmake_inputs(source_root, build))
    if stale:
        os.makedirs(os.path.dirname(graph), exist_ok=True)
        run = subprocess.run(["cmake", "--graphviz=" + graph, build], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, universal_newlines=True)
        if run.returncode != 0:
            raise BuildError("cmake could not configure %s:\n%s" % (build, run.stdout[-4000:]))


NODE = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]*)"\s*,\s*shape\s*=\s*(\w+)', re.M)
EDGE = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"', re.M)


def read_graph(build):
    """The link graph: target name -> the names it links directly (any scope)."""
    text = read(os.path.join(build, GRAPH))
    names = {node: label for node, label, _ in NODE.findall(text)}
    links = {name: set() for name in names.values()}
    for a, b in EDGE.findall(text):
        if a in names and b in names:
            links[names[a]].add(names[b])
    return links


def read_codemodel(build):
    """The targets of the file API's code model: name -> type, source folder and source files."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    indexes = sorted(glob.glob(os.path.join(reply, "index-*.json")))
    if not indexes:
        raise BuildError("%s: CMake wrote no file API reply" % build)
    index = json.loads(read(indexes[-1]))
    codemodel = next(o for o in index["objects"] if o["kind"] == "codemodel")
    model = json.loads(read(os.path.join(reply, codemodel["jsonFile"])))
    source_root = model["paths"]["source"]
    targets = {}
    for ref in model["configurations"][0]["targets"]:
        target = json.loads(read(os.path.join(reply, ref["jsonFile"])))
        sources = []
        for s in target.get("sources", []):
            path = s["path"]
            sources.append(os.path.normpath(path if os.path.isabs(path) else os.path.join(source_root, path)))
        targets[target["name"]] = {
            "type": target["type"],
            "folder": target["paths"]["source"],
            "build_folder": target["paths"]["build"],
            "sources": sources,
        }
    return source_root, targets


def ninja_deps(build):
    """object path (relative to the build folder) -> the files the compiler said it read, for every
    object whose record is current."""
    if not os.path.exists(os.path.join(build, ".ninja_deps")):
        return {}
    run = subprocess.run(["ninja", "-C", build, "-t", "deps"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, universal_newlines=True)
    deps = {}
    current = None
    for line in run.stdout.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            head = re.match(r"^(.*): #deps \d+, deps mtime \d+ \((\w+)\)", line)
            current = None
            if head and head.group(2) == "VALID":
                current = deps.setdefault(head.group(1), [])
        elif current is not None:
            current.append(line.strip())
    return deps


def asked_deps(entry):
    """The files one compile_commands.json entry reads, asked from the compiler with -M (-MG: headers
    the build generates later count by name)."""
    words = shlex.split(entry["command"])
    args = []
    skip = False
    for w in words:
        if skip:
            skip = False
            continue
        if w in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if w in ("-c", "-MD", "-MMD") or w.startswith("-Winvalid-pch"):
            continue
        args.append(w)
    run = subprocess.run(args + ["-M", "-MG"], cwd=entry["directory"], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, universal_newlines=True)
    if run.returncode != 0:
        raise BuildError("the compiler could not list the includes of %s:\n%s" % (entry["file"], run.stderr[-2000:]))
    text = run.stdout.replace("\\\n", " ")
    return shlex.split(text.split(":", 1)[1]) if ":" in text else []


def object_of(entry):
    words = shlex.split(entry["command"])
    return os.path.normpath(words[words.index("-o") + 1]) if "-o" in words else None


def includes_by_library(build, libraries, jobs):
    """library -> [(object's source file, header read)], from the build's record or the compiler."""
    entries = json.loads(read(os.path.join(build, "compile_commands.json")))
    recorded = ninja_deps(build)
    wanted = []
    result = {name: [] for name in libraries}
    for entry in entries:
        obj = object_of(entry)
        if not obj:
            continue
        match = re.search(r"CMakeFiles/([^/]+)\.dir/", obj)
        if not match or match.group(1) not in libraries:
            continue
        name = match.group(1)
        if obj in recorded:
            result[name] += [(entry["file"], d) for d in recorded[obj][1:]]
        elif os.path.exists(entry["file"]):
            wanted.append((name, entry))
        # A source the build has not generated yet (moc's) reads only what its library's own
        # sources read.
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for (name, entry), found in zip(wanted, pool.map(lambda w: asked_deps(w[1]), wanted)):
            result[name] += [(entry["file"], d) for d in found[1:]]
    return result


# --- The model of our libraries --------------------------------------------------------------------


def load(source_root, build, jobs, named_widget_free):
    prepare_build(source_root, build)
    graph = read_graph(build)
    root, targets = read_codemodel(build)
    if os.path.realpath(root) != os.path.realpath(source_root):
        raise BuildError("%s is the build of %s, not of %s" % (build, root, source_root))
    libraries = {}
    for name, t in targets.items():
        top = t["folder"].split("/")[0]
        if t["type"] == "STATIC_LIBRARY" and top in CODE_ROOTS:
            libraries[name] = t
    headers = {}
    for name, lib in libraries.items():
        for s in lib["sources"]:
            if s.endswith((".h", ".hpp")):
                headers.setdefault(os.path.realpath(s), name)
    return {
        "root": source_root,
        "named_widget_free": named_widget_free,
        "build": build,
        "graph": graph,
        "libraries": libraries,
        "headers": headers,
        "includes": includes_by_library(build, libraries, jobs),
    }


def reach(graph, start):
    """Every node the start reaches through links, each with the chain that reaches it first."""
    chains = {start: [start]}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in chains:
                chains[nxt] = chains[node] + [nxt]
                queue.append(nxt)
    del chains[start]
    return chains


def our_links(model, name):
    """The libraries of ours a library links directly, also through targets that are not ours
    (interface or object libraries) between."""
    libraries = model["libraries"]
    found = set()
    seen = set()
    stack = list(model["graph"].get(name, ()))
    while stack:
        node = stack.pop()
        if node in seen:
            continue
        seen.add(node)
        if node in libraries:
            found.add(node)
        else:
            stack += model["graph"].get(node, ())
    found.discard(name)
    return found


def widget_free(model):
    names = set(model["named_widget_free"])
    for name, lib in model["libraries"].items():
        if lib["folder"].split("/")[0] == "platform" or model["graph"].get(name, set()) & set(WIDGET_FREE_SETS):
            names.add(name)
    return names


def rel(model, path):
    path = os.path.realpath(path)
    for base in (model["root"], model["build"]):
        base = os.path.realpath(base)
        if path.startswith(base + os.sep):
            return os.path.relpath(path, base)
    return path


UNITY_PART = re.compile(r'^#include "([^"]+)"', re.M)


def naming_source(source, header):
    """A unity source stands for the sources it includes: the one whose include directives name the
    header, where one does."""
    if "/Unity/unity_" not in source or not os.path.exists(source):
        return source
    base = os.path.basename(header)
    for part in UNITY_PART.findall(read(source)):
        if os.path.exists(part) and any(os.path.basename(i[1]) == base for i in INCLUDE.findall(read(part))):
            return part
    return source


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def check_includes(model, problems):
    libraries = model["libraries"]
    free = widget_free(model)
    widget_sources = set()
    for name in sorted(libraries):
        reached = set(reach(model["graph"], name))
        said = set()
        for source, header in model["includes"][name]:
            path = os.path.realpath(os.path.join(model["build"], header))
            owner = model["headers"].get(path)
            if owner and owner != name and owner not in reached:
                line = "%s: %s reads %s of %s, which %s does not link" % (
                    name, rel(model, naming_source(source, path)), rel(model, path), owner, name)
            elif name in free and "QtWidgets" in path.split(os.sep)[:-1]:
                # The first header of Qt Widgets a source reads is the one it names (or the header
                # of ours that names it); the rest come through that one.
                if (name, source) in widget_sources:
                    continue
                widget_sources.add((name, source))
                parts = os.path.normpath(header).split(os.sep)
                line = "%s: %s reads %s, of Qt Widgets, in a library without widgets" % (
                    name, rel(model, naming_source(source, header)), "/".join(parts[parts.index("QtWidgets"):]))
            else:
                continue
            if line not in said:
                said.add(line)
                problems.append(line)


def check_widgets(model, problems):
    libraries = model["libraries"]
    for name in sorted(widget_free(model)):
        if name not in libraries:
            problems.append("%s: named in NO_WIDGETS, but CMake does not build it" % name)
            continue
        chains = reach(model["graph"], name)
        for widgets in WIDGETS_NODES:
            if widgets in chains:
                problems.append("%s links Qt Widgets: %s" % (name, " -> ".join(chains[widgets])))


def table_rows(path, known):
    text = read(path)
    start = text.index("## Layout and libraries")
    end = text.find("\n## ", start + 1)
    rows = []
    for line in text[start:end if end >= 0 else len(text)].splitlines():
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


def check_table(model, problems):
    libraries = model["libraries"]
    rows = table_rows(os.path.join(model["root"], "docs", "architecture.md"), set(libraries))
    names = [r[0] for r in rows]
    for name in sorted(set(libraries) - set(names)):
        problems.append("docs/architecture.md: no row for %s" % name)
    for name in sorted(set(names) - set(libraries)):
        problems.append("docs/architecture.md: row for %s, which CMake does not build" % name)
    seen = set()
    for name, links in rows:
        if name in libraries:
            actual = our_links(model, name)
            if links != actual:
                problems.append("docs/architecture.md: %s links %s, the table says %s" %
                                (name, ", ".join(sorted(actual)) or "nothing",
                                 ", ".join(sorted(links)) or "nothing"))
            for link in sorted(actual):
                if link not in seen:
                    problems.append("docs/architecture.md: %s is above %s, which it links" % (name, link))
        seen.add(name)


def check(source_root, build, jobs, named_widget_free=NO_WIDGETS):
    model = load(source_root, build, jobs, named_widget_free)
    problems = []
    check_includes(model, problems)
    check_widgets(model, problems)
    check_table(model, problems)
    return model, problems


# --- Self-test ---------------------------------------------------------------------------------------

# A tiny project in our manner: a library without widgets (kx_core), one with (kx_view), one above both
# (kx_top). Each planted fault changes one file of it.
FIXTURE = {
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.21)
project(fixture CXX)
find_package(Qt5 REQUIRED COMPONENTS Core Gui Widgets)
add_library(kx_qt_core INTERFACE)
target_link_libraries(kx_qt_core INTERFACE Qt5::Core)
add_library(kx_qt_gui INTERFACE)
target_link_libraries(kx_qt_gui INTERFACE kx_qt_core Qt5::Widgets)
function(kx_add_library name kind)
    cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS" ${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    target_link_libraries(${name} PUBLIC kx_qt_${kind} ${A_PUBLIC_LIBS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
add_subdirectory(src/core)
add_subdirectory(src/view)
add_subdirectory(src/top)
""",
    "src/core/CMakeLists.txt": """kx_add_library(kx_core core SOURCES core.cpp core.h)
""",
    "src/core/core.h": "int coreValue();\n",
    "src/core/core.cpp": '#include "core/core.h"\n#include <QString>\nint coreValue() { return QString("ab").size(); }\n',
    "src/view/CMakeLists.txt": """kx_add_library(kx_view gui SOURCES view.cpp view.h)
""",
    "src/view/view.h": "int viewValue();\n",
    "src/view/view.cpp": '#include "view/view.h"\n#include <QWidget>\nint viewValue() { return QWidget().width(); }\n',
    "src/top/CMakeLists.txt": """kx_add_library(kx_top gui SOURCES top.cpp top.h PUBLIC_LIBS kx_view kx_core)
""",
    "src/top/top.h": "int topValue();\n",
    "src/top/top.cpp": '#include "top/top.h"\n#include "core/core.h"\n#include "view/view.h"\n'
                       'int topValue() { return coreValue() + viewValue(); }\n',
    "docs/architecture.md": """# Fixture
## Layout and libraries
| Library | Folder | Qt | Links | Contents |
| --- | --- | --- | --- | --- |
| `kx_core` | `src/core/` | core | | Values. |
| `kx_view` | `src/view/` | gui | | Widgets. |
| `kx_top` | `src/top/` | gui | view, core | Both. |
## End
""",
}

# name -> (file, text appended to it, a line the check must print)
PLANTED = {
    "plain link": ("src/core/CMakeLists.txt", "target_link_libraries(kx_core PRIVATE kx_view)\n",
                   "kx_core links Qt Widgets: kx_core -> kx_view"),
    "link through a variable": ("src/core/CMakeLists.txt",
                                'set(kx_core_more "kx_view")\ntarget_link_libraries(kx_core PUBLIC ${kx_core_more})\n',
                                "kx_core links Qt Widgets: kx_core -> kx_view"),
    "include of Qt Widgets": ("src/core/core.cpp", "#include <QtWidgets/QLabel>\n",
                              "kx_core: src/core/core.cpp reads QtWidgets/QLabel"),
    "include of an unlinked library": ("src/core/core.cpp", '#include "view/view.h"\n',
                                       "kx_core: src/core/core.cpp reads src/view/view.h of kx_view, "
                                       "which kx_core does not link"),
}


def run_fixture(folder, fault):
    for path, text in FIXTURE.items():
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    if fault:
        path, text, _ = PLANTED[fault]
        with open(os.path.join(folder, path), "a") as f:
            f.write(text)
    build = os.path.join(folder, "build")
    os.makedirs(os.path.join(build, ".cmake", "api", "v1", "query"))
    open(os.path.join(build, ".cmake", "api", "v1", "query", "codemodel-v2"), "w").close()
    with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w") as f:
        f.write(GRAPHVIZ_OPTIONS)
    configure = subprocess.run(["cmake", "-S", folder, "-B", build, "-G", "Ninja",
                                "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", "--graphviz=" + os.path.join(build, GRAPH)],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    if configure.returncode != 0:
        raise BuildError("the fixture did not configure:\n" + configure.stdout[-3000:])
    return check(folder, build, 2, ())[1]


def self_test():
    folder = tempfile.mkdtemp(prefix="kx-layers-")
    failures = []
    try:
        cases = [None] + list(PLANTED)
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            results = list(pool.map(lambda c: run_fixture(os.path.join(folder, c or "clean"), c), cases))
        for case, problems in zip(cases, results):
            if case is None:
                if problems:
                    failures.append("the clean fixture is refused: %s" % "; ".join(problems))
                continue
            expected = PLANTED[case][2]
            if not any(expected in p for p in problems):
                failures.append("planted %s not caught (wanted \"%s\", got: %s)" %
                                (case, expected, "; ".join(problems) or "nothing"))
            else:
                print("self-test: planted %s caught: %s" % (case, next(p for p in problems if expected in p)))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for f in failures:
        print(f)
    if failures:
        print("layer check self-test: %d failure(s)" % len(failures), file=sys.stderr)
        return 1
    print("layer check self-test: the clean fixture passes and all %d planted faults are caught" % len(PLANTED))
    return 0


def main():
    parser = argparse.ArgumentParser(description="Checks the library layers against the build.")
    parser.add_argument("--build", default=os.environ.get("KX_BUILD_DIR", os.path.join(ROOT, "build")))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    jobs = max(1, min(int(os.environ.get("KX_JOBS", "0") or 0) or os.cpu_count() or 2, 8))
    try:
        if args.self_test:
            return self_test()
        model, problems = check(ROOT, os.path.abspath(args.build), jobs)
    except BuildError as e:
        print("layer check: %s" % e, file=sys.stderr)
        return 2
    for p in problems:
        print(p)
    if problems:
        print("layer check: %d difference(s)" % len(problems), file=sys.stderr)
        return 1
    print("layer check: %d libraries; CMake's link graph, the compiler's includes and the table agree" %
          len(model["libraries"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
