#!/bin/sh
# Compiler launcher of the Windows test programs: runs the posix-thread variant of the mingw-w64
# compiler given (GoogleTest needs its threads); any other tool runs as given. The build's own
# compiler launcher (ccache, or env setting ccache's variables and then ccache) may come first:
# it then runs the variant.
for arg do
  shift
  case "$arg" in
  *-w64-mingw32-g++ | *-w64-mingw32-gcc)
    command -v "$arg-posix" >/dev/null 2>&1 && arg="$arg-posix"
    ;;
  esac
  set -- "$@" "$arg"
done
exec "$@"
