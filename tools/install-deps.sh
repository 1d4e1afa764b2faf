#!/bin/sh
# Installs the Debian packages (only those missing) for printing or for everything:
#   install-deps.sh print   what the print command, the driver and its data files need
#   install-deps.sh         also the tests' and benchmarks' libraries, the Windows cross-compilers,
#                           Wine (the Windows build and its user-interface tests), strace (a test
#                           traces how the print command writes its state) and ccache (the builds
#                           use it when it is there)
set -eu
# windres compiles the resource scripts in both builds; the Linux build preprocesses them with
# the host's compiler against mingw-w64's headers (mingw-w64-common), not with a cross compiler.
PRINT="cmake ninja-build g++ libfreetype-dev libpng-dev fonts-dejavu-core fonts-ipafont-gothic \
  fonts-ipafont-mincho binutils-mingw-w64-x86-64 mingw-w64-common"
ALL="$PRINT pkg-config googletest libgtest-dev libjpeg62-turbo-dev libssl-dev \
  g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix wine wine64 locales ghostscript python3 ccache lld strace"

case "${1:-all}" in
  print) PACKAGES="$PRINT" ;;
  all) PACKAGES="$ALL" ;;
  *) echo "usage: $0 [print|all]" >&2; exit 2 ;;
esac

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
