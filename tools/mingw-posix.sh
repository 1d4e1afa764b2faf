#!/bin/sh
# Compiler launcher of the Windows test programs: runs the posix-thread variant of the mingw-w64
# compiler given (GoogleTest needs its threads); any other tool runs as given.
tool="$1"
shift
if command -v "$tool-posix" >/dev/null 2>&1; then
  exec "$tool-posix" "$@"
fi
exec "$tool" "$@"
