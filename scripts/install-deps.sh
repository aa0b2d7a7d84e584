#!/usr/bin/env bash
# Installs what building, running and testing the program need on a Debian 12 machine.
# Safe to run again: packages already present are not fetched.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libbenchmark-dev pxlib-dev libsqlite3-dev libpq-dev
  libxlsxwriter-dev libshp-dev unzip
  libzint-dev zbar-tools poppler-utils
  libcurl4-openssl-dev python3-aiosmtpd openssl
  postgresql
  fontconfig fonts-dejavu-core
  poppler-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
