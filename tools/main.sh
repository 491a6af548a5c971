#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine: install what is needed, build, install the
# plug-ins for the current user and render a demo file.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NIMBRA_BUILD_DIR:-$root/build}"

"$root/tools/setup.sh"
"$root/tools/build.sh"

artefacts="$build/plugin/NimbraNimbra_artefacts/Release"

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Nimbra Nimbra.vst3"
cp -r "$artefacts/VST3/Nimbra Nimbra.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Nimbra Nimbra.vst3"

if [ -f "$artefacts/CLAP/Nimbra Nimbra.clap" ]; then
    mkdir -p "$HOME/.clap"
    cp "$artefacts/CLAP/Nimbra Nimbra.clap" "$HOME/.clap/"
    echo "Installed $HOME/.clap/Nimbra Nimbra.clap"
fi

if [ -x "$build/tools/render/nimbra-render" ]; then
    # A long, shimmering tail on the built-in plucked chord.
    "$build/tools/render/nimbra-render" --set DECAY=80 --set SHIMAMT=40 --set SHIMP=12 --tail 8 "$root/demo-render.wav"
    echo "Rendered $root/demo-render.wav"
fi
