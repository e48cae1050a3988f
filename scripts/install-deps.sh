#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs need.
# This is the one list of dependencies: add to it when the code needs something new.
# Packages already present are skipped, so a second run costs nothing.
set -euo pipefail

PACKAGES=(
  # toolchain
  cmake make g++ clang pkg-config
  # libraries
  protobuf-compiler libprotobuf-dev
  libenet-dev
  libbullet-dev
  libspdlog-dev libfmt-dev
  rapidjson-dev
  libglm-dev
  libcurl4-openssl-dev
  # the desktop client: engine, GUI, window/input/audio
  libogre-1.12-dev libcegui-mk2-dev libsfml-dev libsdl2-dev libgl-dev libx11-dev
  # data the client's resources are made from, and the tools that make them
  libcegui-mk2-data fonts-dejavu-core sox ogre-1.12-tools
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  openssl ca-certificates python3
  # client tests: a virtual display with software OpenGL, input and clipboard tools, screenshots
  xvfb xauth xdotool xclip x11-utils mesa-utils libgl1-mesa-dri imagemagick
  # fuzzing with clang (optional targets)
  libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
