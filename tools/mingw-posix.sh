#!/bin/sh
# Compiler launcher of the Windows test programs: runs the posix-thread variant of the mingw-w64
# compiler given (GoogleTest needs its threads); any other tool runs as given. A compiler launcher
# of the build (ccache) may come first: it then runs the variant.
tool="$1"
shift
launcher=""
case "$tool" in
*ccache)
  launcher="$tool"
  tool="$1"
  shift
  ;;
esac
if command -v "$tool-posix" >/dev/null 2>&1; then
  exec $launcher "$tool-posix" "$@"
fi
exec $launcher "$tool" "$@"
