#!/usr/bin/env python3
"""Lists file-local names (in `namespace {}` or `static` at file scope) that two files of one
target define: every target is compiled in batches of files, so such names clash as soon as the
two files fall into one batch. Run from the top folder; prints `name: file file ...` per clash."""
import collections
import os
import re
import sys

def target_of(path):
    parts = path.split('/')
    if parts[0] == 'tests':
        area = '/'.join(parts[1:3]) if parts[1] in ('common', 'tools') else parts[1]
        return 'test:' + area
    if parts[0] == 'common':
        if 'windows' in parts:
            return 'common_ui'
        return 'common_platform' if parts[1] == 'platform' else 'common_core'
    if parts[0] == 'tools':
        return '/'.join(parts[:2])
    if parts[0] == 'bench':
        return 'bench:' + path
    return parts[0]

DECL = re.compile(r'^(?:template <.*> )?(?:(?:inline|constexpr|static|const|extern|thread_local)\s+)*'
                  r'(?:struct|class|enum class|enum|union)\s+(\w+)'
                  r'|^using (\w+) ='
                  r'|^(?:template <.*> )?(?:(?:inline|constexpr|static|const|thread_local)\s+)*'
                  r'[\w:<>,\*&\s]+?[\s\*&](\w+)\s*(?:\(|=|\{|\[|;)')
KEYWORDS = {'return', 'else', 'namespace', 'operator', 'main'}

def local_names(path):
    names = set()
    depth_anon = 0
    with open(path, encoding='utf-8', errors='replace') as f:
        for line in f:
            if re.match(r'^namespace\s*\{', line):
                depth_anon += 1
                continue
            if depth_anon and re.match(r'^\}\s*//\s*namespace\s*$', line):
                depth_anon -= 1
                continue
            if not line or line[0] in ' \t#/}{)':
                continue
            static = line.startswith('static ')
            if not (depth_anon or static):
                continue
            m = DECL.match(line.rstrip())
            if m:
                name = next(g for g in m.groups() if g)
                if name not in KEYWORDS:
                    names.add(name)
    return names

def main():
    by_target = collections.defaultdict(lambda: collections.defaultdict(list))
    for top in ('common', 'cvdesk', 'sounddesk', 'setdesk', 'flashdesk', 'tools', 'tests'):
        for root, _, files in os.walk(top):
            for fn in files:
                if fn.endswith('.cpp') and fn != 'main.cpp':
                    p = os.path.join(root, fn)
                    for n in local_names(p):
                        by_target[target_of(p)][n].append(p)
    found = 0
    for t in sorted(by_target):
        for n, files in sorted(by_target[t].items()):
            if len(files) > 1:
                found += 1
                print(f'{t}: {n}: {" ".join(sorted(files))}')
    return 1 if found else 0

if __name__ == '__main__':
    sys.exit(main())
