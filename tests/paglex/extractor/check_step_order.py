#!/usr/bin/python3
"""check_step_order.py [EXTRACTOR_DIR]: fails when a step of the page
extractor uses a later step, or when units of layout/ and tables/ include
each other in a loop.

The folders of src/paglex/extractor are steps in the order of STEPS; the
files directly in the folder are the last step. A subfolder belongs to its
folder's step. A source file may include only headers of its own step or an
earlier one, and a CMake target defined in a step may link only targets of
its own step or an earlier one. A folder that is not in STEPS fails too, so
that a new folder gets its place in the order.

Within the steps of LOOP_FREE_STEPS a unit is a header and the source file
of the same name beside it (layout/word.h and layout/word.cpp), each unit by
its own path, subfolders included (layout/drawing/lead_ins). A unit uses
another when any of its files includes one of the other's; no unit may use
itself round a loop of such uses. Each loop is named once, with its units
and the includes of one way round it.

Prints one line per fault and exits 1 when there is any, else 0.
"""

import os
import re
import sys

# The steps in the order a page goes through them.
STEPS = ["interpret", "layout", "tables", "views"]
TOP = "top"  # the files directly in the extractor folder
ORDER = STEPS + [TOP]
# The steps whose units must not include each other in a loop.
LOOP_FREE_STEPS = ["layout", "tables"]

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".c", ".cc", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
COMMAND = re.compile(r"\b(add_library|target_link_libraries)\s*\(([^)]*)\)", re.IGNORECASE)
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES"}


def step_of(extractor, path):
    """The step of a path inside the extractor folder; None for a folder
    that is not a step, "" for a path outside the folder."""
    rel = os.path.relpath(path, extractor)
    if rel == ".." or rel.startswith(".." + os.sep):
        return ""
    parts = rel.split(os.sep)
    if len(parts) == 1:
        return TOP
    return parts[0] if parts[0] in STEPS else None


def included_path(extractor, source, quote, name):
    """Where an include goes: beside the including file (quoted form) or
    from the source root (the include path), else nowhere we know."""
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
        if os.path.exists(beside):
            return beside
    src_root = os.path.dirname(os.path.dirname(extractor))  # src/ above paglex/extractor
    from_root = os.path.normpath(os.path.join(src_root, name))
    if os.path.exists(from_root) or name.startswith("paglex/extractor/"):
        return from_root
    return None


def unit_of(extractor, path):
    """The unit a file of a loop-free step belongs to: its path in the
    extractor folder without the suffix ("layout/drawing/lead_ins"); None
    for a file of another step or outside the folder."""
    rel = os.path.relpath(path, extractor)
    parts = rel.split(os.sep)
    if len(parts) < 2 or parts[0] not in LOOP_FREE_STEPS:
        return None
    return os.path.splitext("/".join(parts))[0]


def loops_of(uses):
    """The loops among units: each set of two or more units that reach one
    another through `uses` (unit -> units it uses), as a sorted list.
    Tarjan's search, kept on explicit stacks."""
    index, low, on_stack, stack, loops = {}, {}, set(), [], []
    for root in sorted(uses):
        if root in index:
            continue
        walk = [(root, iter(sorted(uses[root])))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while walk:
            unit, nexts = walk[-1]
            step = next(nexts, None)
            if step is not None:
                if step not in index:
                    index[step] = low[step] = len(index)
                    stack.append(step)
                    on_stack.add(step)
                    walk.append((step, iter(sorted(uses.get(step, ())))))
                elif step in on_stack:
                    low[unit] = min(low[unit], index[step])
                continue
            walk.pop()
            if walk:
                low[walk[-1][0]] = min(low[walk[-1][0]], low[unit])
            if low[unit] == index[unit]:
                members = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.append(member)
                    if member == unit:
                        break
                if len(members) > 1:
                    loops.append(sorted(members))
    return sorted(loops)


def way_round(loop, uses):
    """The shortest way from the loop's first unit round to itself, as the
    units in order."""
    start, members = loop[0], set(loop)
    came_from, frontier = {}, [start]
    while frontier:
        reached = []
        for unit in frontier:
            for step in sorted(uses[unit]):
                if step == start:
                    path = [unit]
                    while path[-1] != start:
                        path.append(came_from[path[-1]])
                    return path[::-1]
                if step in members and step not in came_from:
                    came_from[step] = unit
                    reached.append(step)
        frontier = reached
    raise AssertionError(f"no way round the loop of {start}")


def without_cmake_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def check(extractor):
    faults = []
    sources, cmake_files = [], []
    for root, dirs, files in os.walk(extractor):
        dirs.sort()
        if root == extractor:
            for d in dirs:
                if d not in STEPS:
                    faults.append(f"{os.path.join(extractor, d)}: folder is not a step of {ORDER}")
            dirs[:] = [d for d in dirs if d in STEPS]
        for f in sorted(files):
            path = os.path.join(root, f)
            if f.endswith(SOURCE_SUFFIXES):
                sources.append(path)
            elif f == "CMakeLists.txt" or f.endswith(".cmake"):
                cmake_files.append(path)

    # uses[unit][other unit] = (file, line, include) of its first include
    uses = {}
    for source in sources:
        own = step_of(extractor, source)
        own_unit = unit_of(extractor, source)
        if own_unit is not None:
            uses.setdefault(own_unit, {})
        with open(source, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = included_path(extractor, source, m.group(1), m.group(2))
                if target is None:
                    continue
                target_unit = unit_of(extractor, target)
                if own_unit is not None and target_unit is not None and target_unit != own_unit:
                    uses[own_unit].setdefault(target_unit, (os.path.relpath(source, extractor), number, m.group(2)))
                step = step_of(extractor, target)
                if step == "":
                    continue
                if step is None:
                    faults.append(f"{source}:{number}: includes {m.group(2)}, in a folder that is not a step")
                elif ORDER.index(step) > ORDER.index(own):
                    faults.append(f"{source}:{number}: {own} includes {m.group(2)} of the later step {step}")

    for loop in loops_of(uses):
        path = way_round(loop, uses)
        steps = []
        for unit, following in zip(path, path[1:] + path[:1]):
            file, number, name = uses[unit][following]
            steps.append(f"{file}:{number} includes {name}")
        faults.append(f"{os.path.join(extractor, loop[0])}: units include each other in a loop: "
                      f"{', '.join(loop)}; one way round: {', '.join(steps)}")

    # Targets by step, then every link a step's target makes.
    target_step, links = {}, []
    for path in cmake_files:
        own = step_of(extractor, path)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = without_cmake_comments(f.read())
        for m in COMMAND.finditer(text):
            args = m.group(2).split()
            if not args:
                continue
            if m.group(1).lower() == "add_library":
                target_step[args[0]] = own
            else:
                line = text.count("\n", 0, m.start()) + 1
                links += [(path, line, own, args[0], a) for a in args[1:] if a not in LINK_KEYWORDS]
    for path, line, own, target, linked in links:
        step = target_step.get(linked)
        if step is not None and ORDER.index(step) > ORDER.index(own):
            faults.append(f"{path}:{line}: {target} of {own} links {linked} of the later step {step}")

    checked = (f"{len(sources)} sources, {len(target_step)} targets in {len(ORDER)} steps, "
               f"{len(uses)} units of {' and '.join(LOOP_FREE_STEPS)}")
    return faults, checked


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "..", "src", "paglex", "extractor")
    extractor = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default)
    if not os.path.isdir(extractor):
        print(f"{extractor}: no such folder")
        return 1
    faults, checked = check(extractor)
    for fault in faults:
        print(fault)
    print(f"step order: {checked}, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
