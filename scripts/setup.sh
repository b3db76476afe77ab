# Shared set-up of ./run and ./run-tests: packages, configure, build.

# fonts-liberation: narrow fallbacks for the Windows fonts the windows are laid out for;
# qt6-translations-l10n: Russian texts for Qt's own dialogs and buttons;
# libicu-dev: NFC composition of decoded texts;
# libhunspell-dev, hunspell-ru, wordnet-base: word forms grouped under their dictionary form;
# libxcb1-dev: another program's clipboard read off the window's thread.
# qt6-svg-dev: charts written as SVG, their words as text.
PROGRAM_PACKAGES=(cmake g++ make pkgconf libicu-dev libhunspell-dev hunspell-ru wordnet-base libxcb1-dev qt6-base-dev
  qt6-translations-l10n fonts-liberation qt6-svg-dev)
# The tests, the fuzz targets, and the checks of the installed files and the package;
# fortunes-ru: real Russian prose for the tests that read real texts; xclip: another program's clipboard.
TEST_PACKAGES=(libgtest-dev xvfb xauth xclip clang libclang-rt-14-dev dpkg-dev desktop-file-utils mandoc lintian fortunes-ru)

# ensure_packages PACKAGE...: installs those that are missing.
ensure_packages() {
  local missing=()
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "== installing ${missing[*]}"
  # Another apt (an unattended upgrade, a second terminal) may hold the lock
  # for a while: waited for rather than failed on.
  apt-get -o DPkg::Lock::Timeout=300 update
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y "${missing[@]}"
}

# configure_and_build FOLDER ON|OFF: a Release build in FOLDER, with the
# tests or without. ./run builds in build/ and ./run-tests in build-tests/,
# so that neither undoes the other's configuration.
configure_and_build() {
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  local what="the programs"
  [ "$2" = ON ] && what="the programs, tests and benchmarks"
  echo "== building $what in $1/"
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release -DTALLYVANE_WERROR="$werror" -DTALLYVANE_TESTS="$2" >/dev/null
  cmake --build "$1" -j"$(nproc)"
}

# The core's unit tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitized_tests() {
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  echo "== building the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ (some minutes)"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYVANE_SANITIZE=ON -DTALLYVANE_WINDOW=OFF \
    -DTALLYVANE_WERROR="$werror" >/dev/null
  if ! cmake --build build-asan -j"$(nproc)" >build-asan.log 2>&1; then
    tail -40 build-asan.log
    return 1
  fi
  echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  if ! (cd build-asan && ctest -j"$(nproc)" --output-on-failure >ctest.log 2>&1); then
    tail -60 build-asan/ctest.log
    return 1
  fi
  grep -E "tests passed" build-asan/ctest.log
}

# Each fuzz target with the longest input it needs: the count's parts can be
# a byte long and the reader's target repeats an input past its read size,
# so none needs more than a few KiB, and short inputs run hundreds a second.
FUZZ_MAX_LEN=(tally:4096 textio:4096 ini:2048 settings:2048 decode:65536 contexts:4096)

# fuzz_max_len TARGET: its longest input.
fuzz_max_len() {
  local entry
  for entry in "${FUZZ_MAX_LEN[@]}"; do
    [ "${entry%:*}" = "$1" ] && echo "${entry#*:}" && return 0
  done
  echo 4096
}

# Each fuzz target for a fixed number of runs from the seed corpus.
fuzz_smoke() {
  command -v clang++ >/dev/null || { echo "== no clang: fuzz targets skipped"; return 0; }
  echo "== building the fuzz targets with clang in build-fuzz/"
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYVANE_FUZZ=ON \
    -DTALLYVANE_WINDOW=OFF >/dev/null
  if ! cmake --build build-fuzz -j"$(nproc)" >build-fuzz.log 2>&1; then
    tail -40 build-fuzz.log
    return 1
  fi
  local target runs corpus
  for target in tally:3000 textio:1000 ini:5000 settings:3000 decode:20000 contexts:3000 window:5000 lemmalist:5000 phrases:3000; do
    runs=${target#*:}
    target=${target%:*}
    corpus=$(mktemp -d)
    if ! build-fuzz/fuzz_"$target" -runs="$runs" -max_len="$(fuzz_max_len "$target")" -artifact_prefix=build-fuzz/ \
      "$corpus" tests/fuzz/seeds/"$target" >build-fuzz/"$target".log 2>&1; then
      tail -30 build-fuzz/"$target".log
      echo "== fuzz_$target failed; the input is in build-fuzz/ (crash-*)"
      rm -rf "$corpus"
      return 1
    fi
    rm -rf "$corpus"
    echo "== fuzz_$target: $runs runs, no failure"
  done
}
