#!/usr/bin/env python3
"""Finds circles in the include graph of the machine's own code.

A header and its source are one module (foo.h and foo.cpp are module foo);
module A depends on module B when a file of A includes a header of B with
#include "...". Every circle of modules is printed with its edges, and the
exit status is 1 when there is one. The tests and the benchmarks are left
out: only the code that ships is held to it.

usage: find_include_circles.py SOURCE_ROOT
"""
import os
import re
import sys

LEFT_OUT = {"tests", "bench", "build", "assets", "docs", "packaging", "cmake"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_graph(root):
    graph = {}
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative == ".":
            subfolders[:] = [d for d in subfolders if d not in LEFT_OUT and not d.startswith(".")]
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.normpath(os.path.join(relative, name))
            module = os.path.splitext(path)[0]
            edges = graph.setdefault(module, set())
            with open(os.path.join(folder, name), errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if m:
                        target = os.path.splitext(os.path.normpath(m.group(1)))[0]
                        if target != module:
                            edges.add(target)
    return graph


def find_circles(graph):
    """The strongly connected groups of more than one module (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in graph[v]:
            if w not in graph:
                continue  # a system header or a generated one
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    graph = read_graph(sys.argv[1])
    circles = find_circles(graph)
    for group in circles:
        print("include circle:", " ".join(group))
        members = set(group)
        for v in group:
            for w in sorted(graph[v] & members):
                print("   ", v, "includes", w)
    print(f"{len(graph)} modules, {len(circles)} include circles")
    return 1 if circles else 0


if __name__ == "__main__":
    sys.exit(main())
