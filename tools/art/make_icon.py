#!/usr/bin/env python3
"""Draws the application icon from the game's own art: the ginger cat's first running
frame (content/Sprites/Cats/Cat1/cat.svg, cell 0) on a rounded sky tile.

Writes content/Icons/catdash.svg (256 x 256). The build renders it to PNG in the sizes
the desktop wants; the window uses the SVG itself.
Run: python3 tools/art/make_icon.py
"""
import os
import re

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
SHEET = os.path.join(ROOT, "content", "Sprites", "Cats", "Cat1", "cat.svg")
OUT = os.path.join(ROOT, "content", "Icons", "catdash.svg")
SIZE = 256
CELL = 160  # the sheet's cell size (make_cats.py)


def first_cell(svg):
    """The markup of the sheet's first top-level <g>: cell 0 at translate(0 0)."""
    start = svg.index("<g", svg.index("<svg") + 4)
    depth = 0
    for tag in re.finditer(r"<g\b[^>]*?(/?)>|</g>", svg[start:]):
        if tag.group(0) == "</g>":
            depth -= 1
            if depth == 0:
                return svg[start:start + tag.end()]
        elif tag.group(1) != "/":
            depth += 1
    raise ValueError("no closed <g> in " + SHEET)


def main():
    with open(SHEET, encoding="utf-8") as f:
        cell = first_cell(f.read())
    # The cat stands on y = 156 of its cell; lift it a little so the tile's shadow shows.
    scale = SIZE / CELL * 0.92
    offset = (SIZE - CELL * scale) / 2
    svg = (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">\n'
        '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#8fd3ff"/><stop offset="1" stop-color="#d9f1ff"/></linearGradient></defs>\n'
        f'<rect x="8" y="8" width="{SIZE - 16}" height="{SIZE - 16}" rx="48" fill="url(#sky)" '
        'stroke="#4a3428" stroke-width="8"/>\n'
        f'<ellipse cx="{SIZE / 2}" cy="{SIZE - 44}" rx="78" ry="12" fill="#4a3428" opacity="0.18"/>\n'
        f'<g transform="translate({offset:.2f} {offset - 14:.2f}) scale({scale:.4f})">\n{cell}\n</g>\n'
        '</svg>\n')
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(svg)


if __name__ == "__main__":
    main()
