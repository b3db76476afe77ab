#!/usr/bin/env bash
# Renders the PNG sizes of the icon from data/icons/tallyvane.svg; the PNGs are
# committed, so building needs no SVG renderer. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 24 32 48 64 128 256; do
  convert -background none -density 384 data/icons/tallyvane.svg -resize "${size}x${size}" \
    -depth 8 -strip "PNG32:data/icons/tallyvane-$size.png"
done
