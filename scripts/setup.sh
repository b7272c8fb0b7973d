#!/usr/bin/env bash
# Installs the Debian packages of scripts/debian-packages.txt that are missing,
# then the SWF player (npm package @ruffle-rs/ruffle, pinned with its
# integrity in modules/player/ruffle/package-lock.json).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(grep -v '^\s*#' "$here/debian-packages.txt" | sed '/^\s*$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
ruffle="$here/../modules/player/ruffle"
if ! command -v npm >/dev/null 2>&1; then
  echo "Installing: npm"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends npm
fi
pinned() { (cd "$ruffle" && node -p "require('./package-lock.json').packages['node_modules/@ruffle-rs/ruffle'].version"); }
installed() { (cd "$ruffle" && node -p "require('./node_modules/@ruffle-rs/ruffle/package.json').version" 2>/dev/null) || true; }
if [ ! -f "$ruffle/node_modules/@ruffle-rs/ruffle/ruffle.js" ] || [ "$(installed)" != "$(pinned)" ]; then
  echo "Installing: @ruffle-rs/ruffle"
  (cd "$ruffle" && npm ci --ignore-scripts --no-audit --no-fund) ||
    echo "setup: Ruffle could not be installed from npm's registry; SWF files will not play" >&2
fi
