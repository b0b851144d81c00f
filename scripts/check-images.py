#!/usr/bin/env python3
"""Lists every image a text of the program asks for with $IMAGE(NAME, ...) that the resources do
not ship as ":/images/NAME.png" (resources/images.qrc). Exit code 1 when one is missing."""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
folders = ["mainapp", "platform", "services", "vezave", "inc", "devtools", "resources"]
skip = {"build", "tests"}
wanted = {}
pattern = re.compile(r"\$IMAGE\(\s*([A-Za-z0-9_]+)")
for folder in folders:
    for base, dirs, files in os.walk(os.path.join(root, folder)):
        dirs[:] = [d for d in dirs if d not in skip]
        for name in files:
            if not name.endswith((".cpp", ".h", ".txt", ".xml", ".html", ".json")):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    for m in pattern.finditer(line):
                        wanted.setdefault(m.group(1), "%s:%d" % (os.path.relpath(path, root), n))

with open(os.path.join(root, "resources", "images.qrc"), encoding="utf-8") as f:
    shipped = set(re.findall(r"<file>images/([A-Za-z0-9_]+)\.png</file>", f.read()))
missing = []
for name, where in sorted(wanted.items()):
    if name not in shipped or not os.path.isfile(os.path.join(root, "resources", "images", name + ".png")):
        missing.append("%s (%s)" % (name, where))
for m in missing:
    print("Bild fehlt: " + m)
sys.exit(1 if missing else 0)
