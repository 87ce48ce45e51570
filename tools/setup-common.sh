# Shared by the run and test commands: installs what is missing, then configures and builds.
# Sourced, not run.

orbiline_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the project builds, tests and runs with.
orbiline_packages=(
  cmake ninja-build g++ pkg-config
  libegl-dev libegl-mesa0 libgl-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  clang libclang-rt-dev imagemagick fonts-dejavu-core
  qt6-base-dev libqt6opengl6-dev xvfb xauth
  desktop-file-utils x11-utils xdotool
  gimp libgimp2.0-dev
)

orbiline_install_packages() {
  local missing=() package
  for package in "${orbiline_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# orbiline_build DIR [cmake options...]
orbiline_build() {
  local dir=$1
  shift
  cmake -S "$orbiline_root" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$(nproc)"
}

# orbiline_program BUILD_DIR: the editor's executable in that build; nothing when it has none.
orbiline_program() {
  find "$1" -name orbiline -type f -perm -u+x -not -path "*/CMakeFiles/*" | head -n 1
}

# orbiline_checkout_settings BUILD_DIR SETTINGS_FILE PLUGIN_DIR: the machine-wide settings an
# installation would write, pointing at the checkout's manual and the build's templates and sample
# sky. DocPath ends with "/" because the editor appends its page names to it as they are.
orbiline_checkout_settings() {
  local build=$1
  cmake -DTOOL="$build/tools/orbiline-tool" -DSETTINGS_FILE="$2" -DORBILINE_PATH="$build" \
    -DDOC_PATH="$orbiline_root/docs/manual/" -DTEMPLATE_PATH="$build/resources/templates" \
    -DDEFAULT_FILE="$build/resources/sample-sky/skyft.tga" -DPLUGIN_PATH="$3" \
    -P "$orbiline_root/cmake/WriteSettingsFile.cmake"
}
