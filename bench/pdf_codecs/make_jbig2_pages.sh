#!/bin/sh
# Makes the inputs of bench_jbig2 in <dir>: a letter page of text rendered by
# ghostscript at 300 and 600 dpi as raw PBM (page300.pbm, page600.pbm).
#   make_jbig2_pages.sh <dir>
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
for dpi in 300 600; do
  gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pbmraw -r$dpi -sPAPERSIZE=letter -sOutputFile=page$dpi.pbm page.ps
done
