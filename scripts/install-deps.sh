#!/usr/bin/env bash
# Installs every package needed to build and test vostrel on Debian 12.
# Safe to run more than once; run as root (or with sudo available).
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache
  zlib1g-dev libminizip-dev libexpat1-dev libicu-dev libre2-dev
  libcurl4-openssl-dev nettle-dev libjpeg62-turbo-dev libmspack-dev
  libgumbo-dev nlohmann-json3-dev poppler-data
  # tests
  libgtest-dev libgmock-dev libbenchmark-dev python3 openssl valgrind
  # peers used as oracles by tests (the tests skip when one is absent; CI
  # installs them all so that it runs what users' machines run)
  catdoc antiword unrtf jbig2dec
  qpdf poppler-utils mupdf-tools ghostscript
  w3m html2text libchm-bin
  # pages of a real manual for the HTML oracle tests
  libxml2-doc
  # fax peers (tests/fixtures/ccitt: fax2tiff, tifftopnm); libtiff-dev only for bench_ccitt
  libtiff-tools netpbm libtiff-dev
  # JBIG2 peer library, only for bench_jbig2
  libjbig2dec0-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
