#!/usr/bin/env bash
# Installs Debian 12 packages: by default everything the build, the tests and the benchmarks
# need (tools/packages.txt); tools/main.sh passes the smaller list it needs.
#   tools/setup.sh [package list file]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
list="${1:-$here/packages.txt}"
sudo_cmd=""
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd="sudo"
fi

$sudo_cmd apt-get update
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 $(grep -v '^#' "$list")
