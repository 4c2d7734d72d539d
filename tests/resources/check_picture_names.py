#!/usr/bin/env python3
"""Fails when the code names a picture the skin does not hold.

Every string literal in src/ that starts with one of the skin's picture folders ("preview/...",
"home/Header/...") is a picture name; it must exist under resources/qrc/png/res/<skin>/png/ with any
suffix (.png, .gif, .bmp). Literals that end in "/" or "_" are prefixes completed at run time; the
tests of their areas check the completed names. #include lines are not names, nor are the keys of the
settings table ("file/picture" is a key there, though "file" is also a picture folder).

usage: check_picture_names.py <checkout>
"""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else '.'
skins_dir = os.path.join(root, 'resources', 'qrc', 'png', 'res')
skins = sorted(d for d in os.listdir(skins_dir) if os.path.isdir(os.path.join(skins_dir, d)))
if not skins:
    sys.exit('no skin under ' + skins_dir)

held = {}
folders = set()
for skin in skins:
    base = os.path.join(skins_dir, skin, 'png')
    names = set()
    for dp, _, fns in os.walk(base):
        for fn in fns:
            rel = os.path.relpath(os.path.join(dp, fn), base).replace(os.sep, '/')
            names.add(os.path.splitext(rel)[0])
            if '/' in rel:
                folders.add(rel.split('/', 1)[0])
    held[skin] = names

# The keys of the settings table: {AppSetting::FilePicture, "file/picture"}.
settings_keys = set()
with open(os.path.join(root, 'src', 'app', 'model_app_config.cpp'), encoding='utf-8') as f:
    settings_keys.update(re.findall(r'\{\s*AppSetting::\w+\s*,\s*"([^"]+)"', f.read()))

literal = re.compile(r'"((?:%s)/[^"%%\s\\]+)"' % '|'.join(re.escape(f) for f in sorted(folders)))
wanted = {}
for dp, _, fns in os.walk(os.path.join(root, 'src')):
    for fn in sorted(fns):
        if not fn.endswith(('.cpp', '.h')):
            continue
        path = os.path.join(dp, fn)
        with open(path, encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                if line.lstrip().startswith('#include'):
                    continue
                for m in literal.finditer(line):
                    name = m.group(1)
                    if name.endswith(('/', '_')) or '.' in os.path.basename(name) or name in settings_keys:
                        continue
                    wanted.setdefault(name, '%s:%d' % (os.path.relpath(path, root), number))

missing = [(name, where, skin) for name, where in sorted(wanted.items()) for skin in skins
           if name not in held[skin]]
print('%d picture names in src/, %d skin(s)' % (len(wanted), len(skins)))
for name, where, skin in missing:
    print('MISSING %s (%s) in skin %s' % (name, where, skin))
if len(wanted) < 50:
    sys.exit('too few picture names found: the scan itself is broken')
sys.exit(1 if missing else 0)
