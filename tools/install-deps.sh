#!/bin/sh
# Installs the Debian packages the build and the tests need (only those missing).
set -eu
PACKAGES="cmake make g++ pkg-config googletest libgtest-dev \
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 \
  libjpeg62-turbo-dev libfreetype-dev libpng-dev fonts-dejavu-core libssl-dev \
  fonts-ipafont-gothic \
  g++-mingw-w64-x86-64-posix wine wine64 locales"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
