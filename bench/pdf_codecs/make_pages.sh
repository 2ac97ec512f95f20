#!/bin/sh
# Makes the inputs of the codec benches in <dir>: the letter page of text of
# text_page.ps (a PDF made by ghostscript) rendered at 300 and 600 dpi, each
# as a one-strip TIFF in group 4 and in group 3 2-D (libtiff's tiffcp) and as
# a raw PBM (page300.pbm, page600.pbm).
#   make_pages.sh <dir>
set -eu
dir="$1"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$dir"
cd "$dir"
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=page.pdf "$here/text_page.ps"
for dpi in 300 600; do
  gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=tiffg4 -r$dpi -sOutputFile=gs$dpi.tif page.pdf
  tiffcp -c g4 -r 1000000 gs$dpi.tif page$dpi.g4.tif
  tiffcp -c g3:2d -r 1000000 gs$dpi.tif page$dpi.g32d.tif
  gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pbmraw -r$dpi -sPAPERSIZE=letter -sOutputFile=page$dpi.pbm "$here/text_page.ps"
done
