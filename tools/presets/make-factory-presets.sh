#!/usr/bin/env bash
# Writes the factory presets (resources/presets/Factory/*.pst) with the plug-in's own save
# code, through nimbra-render --save-preset: every preset starts from the default preset and
# sets the values listed here, in the units the plug-in shows. After a change, rebuild (the
# presets are embedded) and regenerate the README's table with tools/presets/measure-factory-presets.sh.
# The presets that sustain are trimmed at OUTPUT so that endless input on top of their loops
# still peaks below 0.9 (build/bench/plugin/nimbra-runaway --presets resources/presets/Factory).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
render="${NIMBRA_RENDER:-$root/build/tools/render/nimbra-render}"
folder="$root/resources/presets/Factory"

rm -rf "$folder"
mkdir -p "$folder"

preset() {
    local name="$1"
    shift
    local args=()

    for setting in "$@"; do
        args+=(--set "$setting")
    done

    "$render" --quiet "${args[@]}" --save-preset "$folder/$name.pst"
}

# Plain shimmer reverbs: voice, guitar, keys, and a short one.
preset "Vesper Choir"   DECAY=55 TONE=-15 MIX=30 SHIMAMT=30 SHIMDLY=650  SHIMP=12 LC=160 HC=9   ENGINE=Blue
preset "Steel Halo"     DECAY=55 TONE=15  MIX=35 SHIMAMT=38 SHIMDLY=1200 SHIMP=12 LC=110 HC=12  ENGINE=Purple
preset "Ivory Bloom"    DECAY=58 TONE=0   MIX=40 SHIMAMT=30 SHIMDLY=1800 SHIMP=7  LC=70  HC=10  ENGINE=Green
preset "Glint Room"     DECAY=40 TONE=35  MIX=25 SHIMAMT=25 SHIMDLY=300  SHIMP=12 LC=200 HC=16  ENGINE=Yellow

# Octave-down and fifth-down pads.
preset "Undertow"       DECAY=84 TONE=-35 MIX=60 SHIMAMT=60 SHIMDLY=2200 SHIMP=-12 LC=30 HC=6   ENGINE=Purple OUTPUT=-1
preset "Basalt Pad"     DECAY=70 TONE=-60 MIX=55 SHIMAMT=40 SHIMDLY=2800 SHIMP=-12 LC=40 HC=4   ENGINE=Green
preset "Sunken Fifth"   DECAY=74 TONE=0   MIX=50 SHIMAMT=45 SHIMDLY=1500 SHIMP=-7  LC=50 HC=10  ENGINE=Blue

# Frozen textures: the loops hold themselves; CHAOS at 100 % freezes what rings.
preset "Rime"           DECAY=100 TONE=30  MIX=70 CHAOS=94 SHIMAMT=30 SHIMDLY=900  SHIMP=12 LC=120 HC=14 ENGINE=Purple OUTPUT=-7
preset "Glacier Hold"   DECAY=100 TONE=-45 MIX=70 CHAOS=55 SHIMAMT=0  SHIMDLY=1800 SHIMP=0  LC=40  HC=7  ENGINE=Blue OUTPUT=-3

# Drones at several pitches, played by the exciter's drone side.
preset "Crypt C1"       DECAY=92 TONE=-30 MIX=100 EXCIT=-62 CHAOS=20 SHIMAMT=45 SHIMDLY=2400 SHIMP=12 LC=20 HC=5  ENGINE=Purple DRONEF=32.7 DRONES=4000 OUTPUT=-5
preset "Lantern A1"     DECAY=90 TONE=-10 MIX=100 EXCIT=-58 CHAOS=35 SHIMAMT=55 SHIMDLY=1600 SHIMP=7  LC=30 HC=8  ENGINE=Green  DRONEF=55   DRONES=2000 OUTPUT=-4
preset "Mast E2"        DECAY=88 TONE=10  MIX=100 EXCIT=-55 CHAOS=10 SHIMAMT=60 SHIMDLY=1100 SHIMP=12 LC=40 HC=11 ENGINE=Blue   DRONEF=82.4 DRONES=1000 OUTPUT=-5
preset "Spire A2"       DECAY=94 TONE=25  MIX=100 EXCIT=-52 CHAOS=60 SHIMAMT=70 SHIMDLY=700  SHIMP=-5 LC=60 HC=14 ENGINE=Yellow DRONEF=110  DRONES=300 OUTPUT=-7

# Chaotic, bucket-brigade textures.
preset "Rust Engine"    DECAY=86 TONE=-5  MIX=60 CHAOS=75 SHIMAMT=80 SHIMDLY=380  SHIMP=12 LC=80  HC=7  ENGINE=Yellow OUTPUT=-4
preset "Static Bloom"   DECAY=85 TONE=-25 MIX=80 EXCIT=70 CHAOS=50 SHIMAMT=50 SHIMDLY=2600 SHIMP=-12 LC=50 HC=5 ENGINE=Blue OUTPUT=-3

# The lightest setting: a plain room, no shimmer, no exciter, no chaos.
preset "Lean Room"      DECAY=35 TONE=10  MIX=25 SHIMAMT=0 SHIMP=0 LC=60 HC=12 ENGINE=Purple
