#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine: install the packages the deliverables need,
# build only those (no tests, no benchmarks), install them for the current user and render
# a demo file with its picture.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NIMBRA_BUILD_DIR:-$root/build}"
jobs="${NIMBRA_JOBS:-$(nproc)}"

"$root/tools/setup.sh" "$root/tools/packages-main.txt"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBRA_BUILD_TESTS=OFF -DNIMBRA_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs" --target \
    NimbraNimbra_VST3 NimbraNimbra_CLAP NimbraNimbra_LV2 NimbraNimbra_Standalone nimbra-render nimbra-icon

artefacts="$build/plugin/NimbraNimbra_artefacts/Release"
render="$build/tools/render/nimbra-render"

install_folder() # <source folder> <destination parent>
{
    mkdir -p "$2"
    rm -rf "$2/$(basename "$1")"
    cp -r "$1" "$2/"
    echo "Installed $2/$(basename "$1")"
}

install_folder "$artefacts/VST3/Nimbra Nimbra.vst3" "$HOME/.vst3"
install_folder "$artefacts/LV2/Nimbra Nimbra.lv2" "$HOME/.lv2"
mkdir -p "$HOME/.clap"
cp "$artefacts/CLAP/Nimbra Nimbra.clap" "$HOME/.clap/"
echo "Installed $HOME/.clap/Nimbra Nimbra.clap"

# The standalone with its desktop entry and icon, so that it appears in the desktop's menu.
bin="$HOME/.local/bin"
applications="$HOME/.local/share/applications"
icons="$HOME/.local/share/icons/hicolor/256x256/apps"
mkdir -p "$bin" "$applications" "$icons"
cp "$artefacts/Standalone/Nimbra Nimbra" "$bin/nimbra-nimbra"
cp "$build/linux/nimbra-nimbra.png" "$icons/nimbra-nimbra.png"
# A desktop session's PATH may lack ~/.local/bin: the entry names the program by its path.
sed "s|^Exec=nimbra-nimbra\$|Exec=\"$bin/nimbra-nimbra\"|" "$root/resources/linux/nimbra-nimbra.desktop" \
    > "$applications/nimbra-nimbra.desktop"
if command -v update-desktop-database > /dev/null; then
    update-desktop-database "$applications" || true
fi
echo "Installed $bin/nimbra-nimbra, $applications/nimbra-nimbra.desktop and $icons/nimbra-nimbra.png"

# Read whole first: grep -q stops reading early, which would fail the pipe under pipefail.
render_help="$("$render" --help)"
if grep -q -- "--install-factory-presets" <<< "$render_help"; then
    "$render" --install-factory-presets
fi

# A long, shimmering tail on the built-in plucked chord.
"$render" --set DECAY=80 --set SHIMAMT=40 --set SHIMP=12 --tail 8 "$root/demo-render.wav" --picture "$root/demo-render.png"
echo "Rendered $root/demo-render.wav and $root/demo-render.png"
