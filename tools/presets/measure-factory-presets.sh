#!/usr/bin/env bash
# Prints the README's factory preset table: each preset rendered by nimbra-render --measure
# on the built-in excitation at MIX 100 % with a 60 s tail.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
render="${NIMBRA_RENDER:-$root/build/tools/render/nimbra-render}"

echo "| Preset | Decay T60 (s) | Centroid (Hz) | Sustains | Peak (dBFS) |"
echo "|---|---:|---:|---|---:|"

for preset in "$root"/resources/presets/Factory/*.pst; do
    "$render" --quiet --measure --preset "$preset"
done
