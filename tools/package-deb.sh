#!/usr/bin/env bash
# Builds nimbra-nimbra_<version>_<arch>.deb from a build folder in which the plug-in
# modules, the standalone, the renderer and the icon are built:
#   tools/package-deb.sh [build folder] [output folder]
# The package installs the modules where Linux hosts look for them system-wide
# (/usr/lib/vst3, /usr/lib/clap, /usr/lib/lv2), the two programs into /usr/bin and the
# desktop entry with its icon. Its dependencies come from dpkg-shlibdeps.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="$(mkdir -p "${2:-$build}" && cd "${2:-$build}" && pwd)"

package="nimbra-nimbra"
version="$(sed -n 's/^project (NimbraNimbra VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
arch="$(dpkg --print-architecture)"
artefacts="$build/plugin/NimbraNimbra_artefacts/Release"

stage="$build/deb/$package"
rm -rf "$build/deb"
mkdir -p "$stage/DEBIAN" "$stage/usr/lib/vst3" "$stage/usr/lib/clap" "$stage/usr/lib/lv2" "$stage/usr/bin" \
         "$stage/usr/share/applications" "$stage/usr/share/icons/hicolor/256x256/apps" "$stage/usr/share/doc/$package"

cp -r "$artefacts/VST3/Nimbra Nimbra.vst3" "$stage/usr/lib/vst3/"
cp "$artefacts/CLAP/Nimbra Nimbra.clap" "$stage/usr/lib/clap/"
cp -r "$artefacts/LV2/Nimbra Nimbra.lv2" "$stage/usr/lib/lv2/"
cp "$artefacts/Standalone/Nimbra Nimbra" "$stage/usr/bin/nimbra-nimbra"
cp "$build/tools/render/nimbra-render" "$stage/usr/bin/nimbra-render"
cp "$root/resources/linux/nimbra-nimbra.desktop" "$stage/usr/share/applications/"
cp "$build/linux/nimbra-nimbra.png" "$stage/usr/share/icons/hicolor/256x256/apps/"
cp "$root/LICENSE" "$stage/usr/share/doc/$package/copyright"

binaries=("$stage/usr/lib/vst3/Nimbra Nimbra.vst3/Contents/x86_64-linux/Nimbra Nimbra.so"
          "$stage/usr/lib/clap/Nimbra Nimbra.clap"
          "$stage/usr/lib/lv2/Nimbra Nimbra.lv2/libNimbra Nimbra.so"
          "$stage/usr/bin/nimbra-nimbra"
          "$stage/usr/bin/nimbra-render")

# Symbols for debugging stay in the build folder.
strip --strip-unneeded "${binaries[@]}"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage/usr" -type f -exec chmod 0644 {} +
chmod 0755 "${binaries[@]}"

# dpkg-shlibdeps wants a source package's control file beside it. It sees only what the
# binaries link: JUCE opens X11 and its extensions and libjack at run time, so those are named
# in the control file by hand (X11 and Xext are needed for any window, the others JUCE uses
# when present; JACK only for the standalone's JACK backend).
shlibs_dir="$build/deb/shlibs"
mkdir -p "$shlibs_dir/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" > "$shlibs_dir/debian/control"
depends="$(cd "$shlibs_dir" && dpkg-shlibdeps -O -e"${binaries[0]}" -e"${binaries[1]}" -e"${binaries[2]}" -e"${binaries[3]}" -e"${binaries[4]}" 2>/dev/null \
           | sed -n 's/^shlibs:Depends=//p')"

cat > "$stage/DEBIAN/control" <<CONTROL
Package: $package
Version: $version
Architecture: $arch
Maintainer: Tervane <plugins@tervane.example>
Installed-Size: $(du -sk "$stage/usr" | cut -f1)
Depends: $depends, libx11-6, libxext6
Recommends: libxcursor1, libxinerama1, libxrandr2, libxrender1, libjack-jackd2-0 | libjack0
Section: sound
Priority: optional
Homepage: https://tervane.example/
Description: stereo shimmer reverb and drone generator
 Nimbra Nimbra is a stereo shimmer reverb that doubles as a generator of
 self-oscillating drones and textures. This package holds the VST3, CLAP and LV2
 modules, the standalone program (with ALSA and JACK) and the command-line
 renderer nimbra-render.
CONTROL

deb="$out/${package}_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz -z1 --build "$stage" "$deb" > /dev/null
echo "$deb"
