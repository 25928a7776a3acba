#!/bin/sh
# Writes the small PNG and JPEG files the image decoding tests read, and beside each PNG the pixels
# ImageMagick decodes from it (.rgba: 8-bit R, G, B, A, top row first). Run from this folder:
#   sh make_image_fixtures.sh
# The paletted file with partial transparency is written by Python (struct and zlib), because
# ImageMagick's 8-bit palette writer keeps only binary transparency.
set -e
cd Images
plain="-define png:exclude-chunks=date,time,gAMA,cHRM,sRGB,iCCP,bKGD,tEXt,zTXt,vpAg,oFFs,pHYs"
convert -size 7x5 gradient:red-blue -fill 'rgb(0,200,60)' -draw 'point 0,0' -fill 'rgb(250,250,10)' \
    -draw 'point 6,4' $plain -define png:color-type=2 -define png:bit-depth=8 rgb.png
convert rgb.png $plain -define png:color-type=2 -define png:bit-depth=16 rgb16.png
convert rgb.png $plain -interlace PNG -define png:color-type=2 adam7.png
convert rgb.png -colorspace Gray $plain -define png:color-type=0 -define png:bit-depth=1 gray1.png
convert rgb.png -colorspace Gray $plain -define png:color-type=0 -define png:bit-depth=2 gray2.png
convert rgb.png -colorspace Gray $plain -define png:color-type=0 -define png:bit-depth=4 gray4.png
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
w, h = 4, 3
palette = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
alpha = [255, 128, 32, 0]
rows = [[0, 1, 2, 3], [3, 2, 1, 0], [1, 1, 2, 2]]
raw = b''.join(b'\0' + bytes(r) for r in rows)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 3, 0, 0, 0))
png += chunk(b'PLTE', b''.join(bytes(c) for c in palette)) + chunk(b'tRNS', bytes(alpha))
png += chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
open('palette_trns.png', 'wb').write(png)
# gama.png: rgb.png with a gAMA chunk of 0.45455 after its header.
src = open('rgb.png', 'rb').read()
ihdr_end = 8 + 12 + 13
open('gama.png', 'wb').write(src[:ihdr_end] + chunk(b'gAMA', struct.pack('>I', 45455)) + src[ihdr_end:])
PY
for f in rgb rgb16 adam7 gray1 gray2 gray4 palette_trns; do
    convert $f.png -depth 8 rgba:$f.rgba
done
# gama.png's pixels without correction are rgb.rgba.
convert -size 6x4 gradient:white-black -fill 'rgb(255,0,0)' -draw 'point 0,0' -quality 95 color.jpg
convert color.jpg -depth 8 rgb:color.rgb
convert color.jpg -colorspace Gray -quality 95 gray.jpg
convert rgb.png -colorspace CMYK -quality 90 cmyk.jpg
convert -size 64x48 plasma:fractal -seed 7 -quality 80 big.jpg
head -c 400 big.jpg > truncated.jpg
