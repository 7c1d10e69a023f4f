#!/bin/bash
# Installs what building, running and testing Kelvador needs on Debian, and
# only what is missing. Not root: prints the exact command to run and stops.
set -euo pipefail

packages=(g++ ccache cmake ninja-build make qt6-base-dev qt6-charts-dev libqt6opengl6-dev fonts-dejavu-core
          fonts-liberation2 fonts-league-mono locales xvfb xauth clang libclang-rt-14-dev xdg-utils
          # make package (icons from the SVG, shlibdeps) and its test
          qt6-svg-dev dpkg-dev file desktop-file-utils appstream lintian man-db bash-completion)
if [[ "${KELVADOR_WITH_SCREENSHOT_TOOLS:-0}" == 1 ]]; then packages+=(x11-apps imagemagick); fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

need_locale=0
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then need_locale=1; fi

if [[ ${#missing[@]} -eq 0 && $need_locale -eq 0 ]]; then exit 0; fi

if [[ $(id -u) -ne 0 ]]; then
    echo "Kelvador needs packages or a locale that are missing. Run as root:" >&2
    line=""
    if [[ ${#missing[@]} -gt 0 ]]; then line="sudo apt-get install -y ${missing[*]}"; fi
    if [[ $need_locale -eq 1 ]]; then
        [[ -n "$line" ]] && line="$line && "
        line="${line}sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen && sudo locale-gen"
    fi
    echo "  $line" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "Generating the de_DE.UTF-8 locale for the tests"
    if grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    fi
    locale-gen >/dev/null
fi
