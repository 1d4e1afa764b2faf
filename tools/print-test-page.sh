#!/bin/sh
# The main job: prints the built-in test page through the driver and leaves the spool file.
# It installs and builds only what printing needs: the print command, the driver's libraries
# and data files, and pxldump to read the job.
set -eu
cd "$(dirname "$0")/.."
# What the set-up says goes to standard error: standard output may carry the job (-o -).
sh tools/install-deps.sh print >&2
cmake --preset linux >/dev/null
cmake --build --preset linux --target drvprint pxldump -j "${JOBS:-$(nproc)}" >&2
# The job goes to test-page.prn; the options given are added (`drvprint --help` lists them), and
# an -o among them wins, as the last -o does.
exec build/linux/tools/drvprint/drvprint -o test-page.prn "$@"
