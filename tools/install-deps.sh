#!/usr/bin/env bash
# Puts every Debian package the project needs on this machine. Safe to run again: it only installs
# what is missing, runs `apt-get update` at most once, and never asks (works as root with no tty).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libtinyxml2-dev liblua5.3-dev libsqlite3-dev libwebp-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  glslang-dev glslang-tools spirv-cross libspirv-cross-c-shared-dev
  fonts-dejavu-core fonts-wqy-microhei
  vorbis-tools flac
  qt6-base-dev fonttools xdg-utils
  clang libclang-rt-14-dev lld
  locales  # glibc's locale sources: the locale tests build a comma-decimal locale
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "installing: ${missing[*]}" >&2
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
