#!/bin/sh
# Makes the inputs of bench_ccitt in <dir>: a letter page of text (a PDF made
# by ghostscript from PostScript) rendered at 300 and 600 dpi, each as a
# one-strip TIFF in group 4 and in group 3 2-D (libtiff's tiffcp).
#   make_pages.sh <dir>
set -eu
dir="$1"
mkdir -p "$dir"
cd "$dir"
cat > page.ps <<'PS'
/Times-Roman findfont 10 scalefont setfont
/y 750 def
0 1 62 {
  /i exch def
  54 y moveto
  (Line ) show i 10 string cvs show
  (: the quick brown fox jumps over the lazy dog, PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS 0123456789.) show
  /y y 11.5 sub def
} for
showpage
PS
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=page.pdf page.ps
for dpi in 300 600; do
  gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=tiffg4 -r$dpi -sOutputFile=gs$dpi.tif page.pdf
  tiffcp -c g4 -r 1000000 gs$dpi.tif page$dpi.g4.tif
  tiffcp -c g3:2d -r 1000000 gs$dpi.tif page$dpi.g32d.tif
done
