#!/usr/bin/env bash
# Draws Quillet's bundled pictures (tool bar images, program icon, About pictures) with ImageMagick.
# The PNGs are committed; run this again only after changing a drawing.
set -euo pipefail
cd "$(dirname "$0")/images"

tool() { # tool INDEX DRAW-ARGS...
  local index=$1; shift
  convert -size 32x32 xc:none -strokewidth 1 "$@" "tool_${index}.png"
}

page=(-fill white -stroke '#555555' -draw "polygon 7,2 20,2 26,8 26,30 7,30" -fill '#dddddd' -draw "polygon 20,2 20,8 26,8")
floppy=(-fill '#2f5f9f' -stroke '#1c3a66' -draw "roundrectangle 4,4 28,28 2,2" -fill white -stroke none -draw "rectangle 8,5 24,14" -fill '#1c3a66' -draw "rectangle 10,19 22,27" -fill '#9fb8d9' -draw "rectangle 18,20 20,26")

tool 0 "${page[@]}" -stroke '#2a8a2a' -strokewidth 2 -draw "line 16,13 16,23" -draw "line 11,18 21,18"
tool 1 -fill '#d9a830' -stroke '#8a6510' -draw "polygon 2,8 11,8 13,11 28,11 28,27 2,27" -fill '#f3cf6a' -draw "polygon 6,15 31,15 27,27 2,27"
tool 2 "${floppy[@]}"
tool 3 "${floppy[@]}" -stroke '#c0581a' -strokewidth 3 -draw "line 17,27 29,15" -stroke '#333333' -strokewidth 1 -draw "line 15,29 17,27"
tool 4 -fill none -stroke '#2a6fc0' -strokewidth 3 -draw "arc 5,9 25,29 180,360" -fill '#2a6fc0' -stroke none -draw "polygon 19,14 30,14 25,23"
tool 5 -fill none -stroke '#2a6fc0' -strokewidth 3 -draw "arc 7,9 27,29 180,360" -fill '#2a6fc0' -stroke none -draw "polygon 2,14 13,14 7,23"
tool 6 -fill white -stroke '#555555' -draw "rectangle 4,3 19,22" -draw "rectangle 12,10 27,29" -stroke '#9a9a9a' -draw "line 15,15 24,15" -draw "line 15,19 24,19" -draw "line 15,23 24,23"
tool 7 -fill none -stroke '#444444' -strokewidth 2 -draw "line 9,3 21,21" -draw "line 23,3 11,21" -stroke '#c02a2a' -draw "circle 9,25 9,21" -draw "circle 23,25 23,21"
tool 8 -fill '#a0672d' -stroke '#5e3a14' -draw "roundrectangle 5,5 27,30 2,2" -fill white -stroke '#777777' -draw "rectangle 9,9 23,27" -fill '#888888' -stroke '#444444' -draw "roundrectangle 11,2 21,8 2,2"
tool 9 -fill '#dcecff' -stroke '#333333' -strokewidth 3 -draw "circle 13,13 13,5" -strokewidth 5 -draw "line 19,19 28,28"
tool 10 -fill '#dcecff' -stroke '#333333' -strokewidth 2 -draw "circle 11,11 11,5" -draw "line 15,15 21,21" -stroke '#2a8a2a' -draw "line 18,26 30,26" -fill '#2a8a2a' -stroke none -draw "polygon 26,22 31,26 26,30"
tool 11 -fill none -stroke '#c02a2a' -strokewidth 3 -draw "arc 5,6 27,28 -60,240" -draw "line 16,3 16,15"
tool 12 -fill '#2a9a3a' -stroke '#1b6a26' -draw "polygon 8,4 28,16 8,28"

# The program icon: a quill on a blue tile.
icon() { # icon SIZE OUT
  convert -size 64x64 xc:none -fill '#2f6fb4' -stroke none -draw "roundrectangle 2,2 61,61 12,12" \
    -fill white -draw "polygon 50,8 30,22 18,40 15,50 22,44 40,30" \
    -fill '#cfe0f5' -draw "polygon 50,8 40,30 22,44 34,24" \
    -stroke '#f0c040' -strokewidth 3 -draw "line 17,47 10,56" \
    -resize "$1x$1" "$2"
}
icon 46 icon_46.png
icon 64 icon_64.png
# The hicolor theme's sizes the package installs, beside the scalable drawing.
for size in 16 32 48 64; do icon "$size" "../package/icon-$size.png"; done

# About pictures.
font=DejaVu-Sans
convert -size 600x440 xc:white -fill '#2f6fb4' -draw "roundrectangle 220,60 380,220 30,30" \
  -fill white -draw "polygon 350,80 300,120 268,170 260,200 278,184 320,150" \
  -fill '#f0c040' -draw "polygon 262,196 250,214 256,216 268,198" \
  -font $font -pointsize 48 -fill '#1c3a66' -gravity north -annotate +0+250 'Quillet' \
  -pointsize 18 -fill '#555555' -annotate +0+320 'a small editor for programmers' about_product.png
convert -size 600x440 xc:white -fill '#41cd52' -draw "roundrectangle 200,90 400,290 40,40" \
  -font $font -pointsize 64 -fill white -gravity center -annotate +0-40 'Qt' \
  -pointsize 20 -fill '#333333' -annotate +0+170 'built with the Qt toolkit' about_toolkit.png
convert -size 620x368 xc:white -fill '#e8f0fa' -draw "rectangle 0,0 620,368" \
  -fill '#2f6fb4' -draw "circle 310,150 310,60" \
  -fill white -draw "polygon 350,90 310,120 285,160 280,185 292,172 325,140" \
  -font $font -pointsize 28 -fill '#1c3a66' -gravity south -annotate +0+40 'Quillet Project' about_maker.png
convert -size 600x380 xc:white -fill none -stroke '#555555' -strokewidth 8 -draw "circle 300,180 300,60" \
  -font $font -pointsize 110 -fill '#555555' -stroke none -gravity center -annotate +0-10 'PD' about_license.png
