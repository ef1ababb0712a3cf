#!/usr/bin/env bash
# Entry point of the project: ./td play | test | sim | bench | help
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

# Debian packages the desktop build and its tests need.
packages=(build-essential cmake ninja-build pkg-config
  libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core
  libglfw3-dev libepoxy-dev libopenal-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri)

missing_packages() {
  local p out=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || out+=("$p")
  done
  echo "${out[@]:-}"
}

ensure_packages() {
  command -v dpkg-query >/dev/null 2>&1 || { echo "td: not a Debian system; install the equivalents of: ${packages[*]}" >&2; return 0; }
  local missing; missing="$(missing_packages)"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "td: installing $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
  else
    echo "td: missing packages; run:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
}

jobs() { nproc 2>/dev/null || echo 2; }

build() { # preset
  local preset="$1"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(jobs)"
}

usage() {
  cat <<USAGE
usage: ./td <command> [args]
  play [scene] [--screenshot FILE --frames N]   build (Release) and open the game window
  test                                          install what is missing, build (Debug + sanitizers), run every test
  sim SCENE [--seconds N] [--seed S] [--bot NAME] [--waves N] [--json]
                                                run a scene headless and print a summary
  bench                                         build (Release) and run the benchmarks
USAGE
}

cmd="${1:-help}"; shift || true
case "$cmd" in
  test)
    ensure_packages
    build debug
    ctest --preset debug "$@"
    ;;
  sim)
    ensure_packages
    build release >/dev/null
    exec build/release/td sim "$@"
    ;;
  play)
    ensure_packages
    build release >/dev/null
    exec build/release/td play "$@"
    ;;
  bench)
    ensure_packages
    build release >/dev/null
    for b in build/release/bench/td_bench_*; do [ -x "$b" ] && "$b" "$@"; done
    ;;
  help|-h|--help) usage ;;
  *) echo "td: unknown command '$cmd'" >&2; usage >&2; exit 2 ;;
esac
