#!/usr/bin/env python3
"""Draws the program's icons and its hand cursor as XPM pixel art.

The XPM files in res/icons are its output and are what the program loads;
run it again after changing a drawing. Every pixel is placed on the
grid, so the images stay crisp at their native sizes.
"""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'res', 'icons')

PALETTE = {
    ' ': 'None',
    'k': '#202020',   # outline
    'w': '#FFFFFF',   # paper
    'g': '#C8CCD4',   # paper shade
    'b': '#2F5FA8',   # stamp / ink blue
    'y': '#F2C230',   # stamp frame
    'l': '#7A8494',   # address lines
}


def canvas(n):
    return [[' '] * n for _ in range(n)]


def rect(c, x0, y0, x1, y1, ch):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            c[y][x] = ch


def outline(c, x0, y0, x1, y1, ch):
    for x in range(x0, x1 + 1):
        c[y0][x] = c[y1][x] = ch
    for y in range(y0, y1 + 1):
        c[y][x0] = c[y][x1] = ch


def app_icon(n):
    """An addressed envelope with a stamp."""
    if n == 32:
        c = canvas(32)
        rect(c, 0, 5, 31, 26, 'w')
        outline(c, 0, 5, 31, 26, 'k')
        rect(c, 1, 25, 30, 25, 'g')
        rect(c, 23, 8, 29, 15, 'y')     # stamp frame
        rect(c, 24, 9, 28, 14, 'b')     # stamp
        for x, y in ((25, 11), (27, 12)):
            c[y][x] = 'w'
        for y in (17, 20, 23):          # address lines
            rect(c, 8, y, 21 if y != 23 else 17, y, 'l')
        rect(c, 3, 8, 9, 8, 'l')         # sender line
        return c
    c = canvas(16)
    rect(c, 0, 3, 15, 13, 'w')
    outline(c, 0, 3, 15, 13, 'k')
    rect(c, 11, 5, 14, 8, 'y')
    rect(c, 12, 6, 13, 7, 'b')
    rect(c, 4, 9, 10, 9, 'l')
    rect(c, 4, 11, 8, 11, 'l')
    return c


def hand_cursor():
    """A hand with the index finger pointing up; the tip is the hot spot."""
    art = [
        "             kk                 ",
        "            kwwk                ",
        "            kwwk                ",
        "            kwwk                ",
        "            kwwk                ",
        "            kwwkkk              ",
        "            kwwkwwkkk           ",
        "            kwwkwwkwwkk         ",
        "         kk kwwkwwkwwkwk        ",
        "        kwwkkwwwwwwwwkwwk       ",
        "        kwwwkwwwwwwwwwwwk       ",
        "         kwwwwwwwwwwwwwwk       ",
        "          kwwwwwwwwwwwwwk       ",
        "          kwwwwwwwwwwwwk        ",
        "           kwwwwwwwwwwwk        ",
        "           kwwwwwwwwwwk         ",
        "            kwwwwwwwwwk         ",
        "            kwwwwwwwwwk         ",
        "            kkkkkkkkkkk         ",
    ]
    c = canvas(32)
    top = 5  # the finger tip lands on the hot spot (13, 5)
    for y, row in enumerate(art):
        for x, ch in enumerate(row[:32]):
            c[top + y][x] = ch
    return c


def write_xpm(name, c, hotspot=None):
    used = sorted({ch for row in c for ch in row})
    n = len(c)
    hot = f" {hotspot[0]} {hotspot[1]}" if hotspot else ""
    lines = [f'"{n} {n} {len(used)} 1{hot}",']
    lines += [f'"{ch} c {PALETTE[ch]}",' for ch in used]
    lines += [f'"{"".join(row)}",' for row in c]
    lines[-1] = lines[-1].rstrip(',')
    ident = name.replace('-', '_')
    text = f"/* XPM */\nstatic const char *{ident}[] = {{\n" + "\n".join(lines) + "\n};\n"
    with open(os.path.join(HERE, name + '.xpm'), 'w') as f:
        f.write(text)


if __name__ == '__main__':
    write_xpm('icon128-32', app_icon(32))
    write_xpm('icon128-16', app_icon(16))
    write_xpm('cursor105', hand_cursor(), hotspot=(13, 5))
