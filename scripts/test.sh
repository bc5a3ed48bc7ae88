#!/usr/bin/env bash
# Builds Orvex and runs every test: unit tests, the QML documents' tests and the end-to-end tests,
# which start real senders and the real viewer under Xvfb inside private network namespaces.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
jobs=$(( $(nproc) > 3 ? $(nproc) / 2 : 1 ))
cd build
ctest --output-on-failure --timeout 900 -j"$jobs" "$@"
