#!/usr/bin/env bash
# Entry point of the project: ./td play | test | sim | bench | web | help
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

# Debian packages the desktop build and its tests need.
packages=(build-essential cmake ninja-build pkg-config
  libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core
  libglfw3-dev libepoxy-dev libopenal-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri)

# ./td test also checks the formatting.
test_packages=(clang-format)

# The browser build (./td web) and its test (part of ./td test): Emscripten with the JavaScript
# parser its optimiser needs, fonttools to cut the font down to the glyphs the game draws, and a
# browser to run the page in.
web_packages=(emscripten node-acorn fonttools chromium)

missing_packages() { # package...
  local p out=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || out+=("$p")
  done
  echo "${out[@]:-}"
}

ensure_packages() { # [package...]; the desktop build's list when none is given
  [ $# -eq 0 ] && set -- "${packages[@]}"
  command -v dpkg-query >/dev/null 2>&1 || { echo "td: not a Debian system; install the equivalents of: $*" >&2; return 0; }
  local missing; missing="$(missing_packages "$@")"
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

build() { # preset [target...]
  local preset="$1"; shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(jobs)" "${targets[@]}"
}

# The program alone (not the tests and benchmarks), with the build's progress on standard error
# so that what the program prints stays apart; the first build takes a few minutes.
build_program() {
  [ -x build/release/td ] || echo "td: building the game (Release) the first time; later runs rebuild only what changed" >&2
  build release td >&2
}

# Every source (src, tests, bench, fuzz) follows .clang-format: a difference fails before anything
# is built.
check_format() {
  if ! command -v clang-format >/dev/null 2>&1; then
    echo "td: clang-format is missing; run: sudo apt-get install -y clang-format" >&2
    return 1
  fi
  local files unformatted
  mapfile -t files < <(find src tests bench fuzz -name '*.h' -o -name '*.cpp' 2>/dev/null | sort)
  unformatted=$({ clang-format --dry-run --Werror "${files[@]}" 2>&1 || true; } |
    sed -n 's/^\([^:]*\.\(h\|cpp\)\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
  [ -z "$unformatted" ] && return 0
  echo "td: these files do not follow .clang-format:" >&2
  printf '  %s\n' $unformatted >&2
  echo "td: fix them with: clang-format -i $(echo $unformatted)" >&2
  return 1
}

# Emscripten's optimiser loads Debian's acorn, which lives outside this node's own search path.
web_env() { export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"; }

build_web() {
  web_env
  if [ ! -f build/web/build.ninja ]; then
    emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build build/web -j "$(jobs)"
}

web_sizes() {
  local f size gz total=0
  for f in index.html td.js td.wasm td.data sw.js manifest.webmanifest icon-192.png; do
    [ -f "build/web/$f" ] || continue
    size="$(stat -c %s "build/web/$f")"
    gz="$(gzip -9c "build/web/$f" | wc -c)"
    total=$((total + gz))
    printf '  %-22s %8d bytes, %8d gzipped\n' "$f" "$size" "$gz"
  done
  printf '  %-22s %8s        %8d gzipped\n' "together" "" "$total"
}

# The browser test, when the web toolchain and a browser are there; npm fetches playwright-core
# (pinned by web/package-lock.json) the first time.
web_test() {
  if ! command -v emcmake >/dev/null 2>&1 || ! command -v chromium >/dev/null 2>&1; then
    echo "td: browser test skipped: emscripten or chromium is not installed" >&2
    return 0
  fi
  local log
  # Quiet when it builds; the compiler's messages when it does not.
  if ! log=$(build_web 2>&1); then
    printf '%s\n' "$log" >&2
    echo "td: the web build failed" >&2
    return 1
  fi
  if [ ! -d web/node_modules/playwright-core ]; then
    (cd web && npm ci --no-audit --no-fund --silent)
  fi
  node web/browser-test.mjs build/web
}

# Fuzz targets (fuzz/*.cpp), built with clang, libFuzzer, AddressSanitizer and UBSan in build/fuzz.
fuzz_targets=(scene databases store input cmdline)

fuzz_seeds() { # target: the folders its first inputs come from
  case "$1" in
    scene) echo data/scenes data/prefabs tests/data ;;
    databases) echo data/DB tests/data ;;
    store) echo fuzz/seeds/store ;;
    input) echo fuzz/seeds/input ;;
    cmdline) echo fuzz/seeds/cmdline ;;
  esac
}

build_fuzz() { # target...
  ensure_packages "${packages[@]}" clang libclang-rt-14-dev
  # Unoptimised: the build is part of ./td test on every fresh clone, and half the compile time of
  # -O1 matters more there than the fuzzer's speed.
  if [ ! -f build/fuzz/build.ninja ]; then
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DTD_FUZZ=ON -DTD_SANITIZE=ON -DTD_WINDOW=OFF \
      -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O0 -gline-tables-only" >/dev/null
  fi
  local targets=() t
  for t in "$@"; do targets+=("td_fuzz_$t"); done
  cmake --build build/fuzz -j "$(jobs)" --target "${targets[@]}"
}

# Runs one target on its seeds and its own growing corpus; a finding is written to
# build/fuzz/findings and makes it exit non-zero.
run_fuzz() { # target [libFuzzer option...]
  local target="$1"; shift
  local dict=()
  [ "$target" = cmdline ] || dict=(-dict=fuzz/json.dict)
  mkdir -p "build/fuzz/corpus/$target" build/fuzz/findings
  # shellcheck disable=SC2046
  ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" "build/fuzz/td_fuzz_$target" \
    "build/fuzz/corpus/$target" $(fuzz_seeds "$target") "${dict[@]}" -close_fd_mask=3 \
    -artifact_prefix="build/fuzz/findings/$target-" -print_final_stats=1 "$@"
}

# A few seconds of each target: part of ./td test.
fuzz_smoke() {
  local log t
  if ! log=$(build_fuzz "${fuzz_targets[@]}" 2>&1); then
    printf '%s\n' "$log" >&2
    echo "td: the fuzz build failed" >&2
    return 1
  fi
  for t in "${fuzz_targets[@]}"; do
    if ! log=$(run_fuzz "$t" -max_total_time=3 2>&1); then
      printf '%s\n' "$log" | tail -40 >&2
      echo "td: fuzz target $t found a problem (build/fuzz/findings)" >&2
      return 1
    fi
    echo "fuzz $t: $(printf '%s\n' "$log" | grep -o 'stat::number_of_executed_units: *[0-9]*' | grep -o '[0-9]*$') inputs, no finding"
  done
}

usage() {
  cat <<USAGE
usage: ./td <command> [args]
  play [scene] [--screenshot FILE --frames N]   build (Release) and open the game window
  test                                          install what is missing, check the formatting, build (Debug +
                                                sanitizers, warnings as errors), run every test
  sim SCENE [--bot none|basic] [--seed S] [--waves N] [--seconds N] [--json] [--trace] [--interface]
      [--record FILE] [--script FILE] [--autosave]
                                                play a level headless with a scripted player and print a summary
  sim --replay FILE | --resume [--json]         play a run's record (or the saved run) again headless
  replay FILE                                   show a run's record in the game window
  bench                                         build (Release) and run the benchmarks
  fuzz TARGET|all [--runs N] [--seconds S] [--jobs J]
                                                fuzz a loader (${fuzz_targets[*]}) with libFuzzer
                                                under ASan and UBSan; findings go to build/fuzz/findings
  web [--lan] [--port N] [--no-serve]           build for the browser (build/web) and serve it on 127.0.0.1;
                                                --lan serves it to phones and tablets on the local network
USAGE
}

cmd="${1:-help}"; shift || true
case "$cmd" in
  test)
    ensure_packages "${packages[@]}" "${test_packages[@]}" "${web_packages[@]}"
    check_format
    build debug
    ctest --preset debug "$@"
    fuzz_smoke
    web_test
    ;;
  fuzz)
    target="${1:-}"; shift || true
    options=()
    whole() { [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "td: fuzz: $1 wants a whole number, got '${2:-}'" >&2; exit 2; }; }
    while [ $# -gt 0 ]; do
      case "$1" in
        --runs) whole "$1" "${2:-}"; options+=("-runs=$2"); shift ;;
        --seconds) whole "$1" "${2:-}"; options+=("-max_total_time=$2"); shift ;;
        --jobs) whole "$1" "${2:-}"; options+=("-jobs=$2" "-workers=$2"); shift ;;
        *) echo "td: fuzz: unknown option '$1'" >&2; usage >&2; exit 2 ;;
      esac
      shift
    done
    case " ${fuzz_targets[*]} all " in
      *" $target "*) ;;
      *) echo "td: fuzz: unknown target '$target' (one of: ${fuzz_targets[*]}, all)" >&2; exit 2 ;;
    esac
    if [ "$target" = all ]; then set -- "${fuzz_targets[@]}"; else set -- "$target"; fi
    build_fuzz "$@"
    for t in "$@"; do run_fuzz "$t" "${options[@]}"; done
    ;;
  sim)
    ensure_packages
    build_program
    exec build/release/td sim "$@"
    ;;
  play|replay)
    ensure_packages
    build_program
    exec build/release/td "$cmd" "$@"
    ;;
  bench)
    ensure_packages
    build release >&2
    for b in build/release/bench/td_bench_*; do [ -x "$b" ] && "$b" "$@"; done
    ;;
  web)
    lan=0; port=8080; serve=1
    while [ $# -gt 0 ]; do
      case "$1" in
        --lan) lan=1 ;;
        --port) port="${2:?--port needs a number}"; shift ;;
        --no-serve) serve=0 ;;
        *) echo "td: web: unknown option '$1'" >&2; usage >&2; exit 2 ;;
      esac
      shift
    done
    ensure_packages "${packages[@]}" emscripten node-acorn fonttools
    build_web
    echo "td: built build/web (index.html, td.js, td.wasm, td.data)"
    web_sizes
    [ "$serve" -eq 1 ] || exit 0
    host=127.0.0.1
    if [ "$lan" -eq 1 ]; then
      host=0.0.0.0
      echo "td: serving to the local network; on the phone or tablet (same Wi-Fi) open one of:"
      for ip in $(hostname -I 2>/dev/null); do
        case "$ip" in *:*) ;; *) echo "  http://$ip:$port/" ;; esac
      done
      echo "  (allow TCP port $port through this machine's firewall if the page does not load)"
    else
      echo "td: open http://127.0.0.1:$port/ (./td web --lan serves it to a phone on the local network)"
    fi
    exec node web/serve.mjs build/web --host "$host" --port "$port"
    ;;
  help|-h|--help) usage ;;
  *) echo "td: unknown command '$cmd'" >&2; usage >&2; exit 2 ;;
esac
