#!/usr/bin/python3
"""Prints what a screen reader finds of an application on the accessibility
bus: its windows and controls, each with its role, name and description,
and for each that offers text, the text, the caret and the line the caret
stands on. One JSON document on standard output.

    atspi-tree.py APPLICATION [--events SECONDS]

With --events, it also listens that long for changes of names (from
before the tree is printed) and prints each as a JSON line after the tree:
what a screen reader would be told.
"""
import json
import sys

import pyatspi

MOST_NODES = 3000
MOST_TEXT = 20000


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    caret = text.caretOffset
    line = text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)
    return {
        "text": text.getText(0, min(text.characterCount, MOST_TEXT)),
        "count": text.characterCount,
        "caret": caret,
        "caret_line": line[0],
    }


def walk(node, seen):
    if seen[0] >= MOST_NODES:
        return None
    seen[0] += 1
    entry = {
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
    }
    text = text_of(node)
    if text is not None:
        entry["text"] = text
    children = []
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walked = walk(child, seen)
            if walked is not None:
                children.append(walked)
    entry["children"] = children
    return entry


def main():
    wanted = sys.argv[1].lower()
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [a for a in desktop if a is not None and (a.name or "").lower() == wanted]
    if not apps:
        names = [a.name for a in desktop if a is not None]
        print(json.dumps({"error": "no application %s; there are %s" % (wanted, names)}))
        return 1
    listening = len(sys.argv) > 3 and sys.argv[2] == "--events"
    if listening:
        # Listening before the tree is printed: whoever reads it may act at once.
        def heard(event):
            print(json.dumps({"event": event.type, "role": event.source.getRoleName(),
                              "name": event.source.name or ""}), flush=True)
        pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    print(json.dumps(walk(apps[0], [0])), flush=True)
    if listening:
        from gi.repository import GLib
        GLib.timeout_add(int(float(sys.argv[3]) * 1000), pyatspi.Registry.stop)
        pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
