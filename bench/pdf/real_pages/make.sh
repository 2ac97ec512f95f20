#!/bin/sh
# Cuts the real pages whose source text is written here out of the installed
# documents into DIR, beside their source texts, for
#   bench/pdf/oracle.py --sources DIR
# A page whose document is not installed is left out.
# lecturer_doc_p13: texlive-doc's lecturer-doc.pdf p.13; its margin notes
# are written as pairs either way round with the paragraphs that call them.
set -eu
dir=${1:?usage: make.sh DIR}
here=$(dirname "$0")
mkdir -p "$dir"
cut() {  # NAME PDF PAGE
  [ -f "$2" ] || { echo "missing $2: $1 left out"; return 0; }
  qpdf --empty --pages "$2" "$3" -- "$dir/$1.pdf" 2>/dev/null || [ $? -eq 3 ]
  cp "$here/$1.source.txt" "$dir/"
}
cut lecturer_doc_p13 /usr/share/doc/texlive-doc/generic/lecturer/lecturer-doc.pdf 13
