#!/usr/bin/env bash
# Removes what tools/main.sh installed for the current user: the VST3, CLAP and LV2
# modules, the standalone, its desktop entry and icon. Presets and settings stay unless
# --all is given.
#   tools/uninstall.sh [--all]
set -euo pipefail

all=false
case "${1:-}" in
    "") ;;
    --all) all=true ;;
    *) echo "usage: tools/uninstall.sh [--all]" >&2; exit 2 ;;
esac

remove()
{
    if [ -e "$1" ]; then
        rm -rf "$1"
        echo "Removed $1"
    fi
}

remove "$HOME/.vst3/Nimbra Nimbra.vst3"
remove "$HOME/.clap/Nimbra Nimbra.clap"
remove "$HOME/.lv2/Nimbra Nimbra.lv2"
remove "$HOME/.local/bin/nimbra-nimbra"
remove "$HOME/.local/share/applications/nimbra-nimbra.desktop"
remove "$HOME/.local/share/icons/hicolor/256x256/apps/nimbra-nimbra.png"

if command -v update-desktop-database > /dev/null && [ -d "$HOME/.local/share/applications" ]; then
    update-desktop-database "$HOME/.local/share/applications" || true
fi

if $all; then
    # The plug-in's presets and settings, and the standalone's audio settings.
    remove "$HOME/.config/Tervane/Nimbra Nimbra"
    rmdir "$HOME/.config/Tervane" 2> /dev/null || true
    remove "$HOME/.config/Nimbra Nimbra.settings"
else
    echo "Presets and settings in $HOME/.config/Tervane/Nimbra Nimbra are kept (--all removes them)."
fi
