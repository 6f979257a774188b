#!/usr/bin/env bash
# Installs what the player needs, builds it and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/packages.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIX_BUILD_TESTS=OFF -DTAVRIX_BUILD_BENCHMARKS=OFF
cmake --build "$root/build" -j"$(nproc)" --target tavrix-video-player
exec "$root/build/app/tavrix-video-player" "$@"
