# Shared set-up of ./run and ./run-tests: packages, configure, build.

# fonts-liberation: narrow fallbacks for the Windows fonts the windows are laid out for.
PACKAGES=(cmake g++ make libgtest-dev qt6-base-dev xvfb xauth fonts-liberation)

ensure_packages() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

configure_and_build() {
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTALLYVANE_WERROR="$werror"
  cmake --build build -j"$(nproc)"
}
