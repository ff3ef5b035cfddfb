#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that building, running and testing Parlavo 2000
# needs. Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  # compiler and build tools: CMake drives Ninja and g++; pkg-config finds
  # espeak-ng and libpulse
  cmake ninja-build g++ pkg-config
  # a compiler cache, so a build compiles only what changed since the last
  # one on the machine (tools/build.sh uses it when it is there)
  ccache
  # Qt 6 headers, moc/rcc, the SVG module for the pictures, and the platform
  # plugins (offscreen for the tests, xcb for the desktop)
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libqt6svg6 qt6-qpa-plugins
  # the desktop: Qt D-Bus (in qt6-base-dev), Qt's Wayland platform, and a
  # headless Weston for the Wayland session test; the tests' private
  # session buses
  qt6-wayland weston dbus-daemon
  # the global shortcuts: an X11 key grab and the selection read over a
  # connection of our own (libxcb), and the desktop portal the test runs in
  # Debian's Python
  libxcb1-dev python3-dbus
  # the speech engine: library, headers and its voice data; the espeak-ng
  # command is used by the benchmarks to compare timings
  libespeak-ng-dev espeak-ng-data espeak-ng
  # the language of each paragraph: libexttextcat and its letter statistics
  libexttextcat-dev libexttextcat-data
  # cld2, which the language detection benchmark measures side by side
  libcld2-dev
  # documents of other kinds: PDF through Poppler's own text layout (its
  # library and the headers of its classes), EPUB, DOCX and ODT through libzip
  # and libxml2, HTML through libxml2; pandoc is the reference converter of
  # the formats benchmark (with pdftotext, below)
  libpoppler-private-dev libzip-dev libxml2-dev pandoc
  # the natural voices: Flite's library with its US English voices linked in;
  # the recogniser that the natural voices' benchmark and e2e check listen with
  flite1-dev libflite1 pocketsphinx pocketsphinx-en-us
  # unit tests (GoogleTest) and benchmarks (Google Benchmark)
  libgtest-dev libbenchmark-dev
  # fonts the forms are laid out in
  fonts-liberation fonts-dejavu-core
  # sound: the program plays through PulseAudio (libpulse); the tests start a
  # private server with a null sink (tools/with-sound.sh, uses pactl)
  pulseaudio pulseaudio-utils libpulse0 libpulse-dev
  # readings saved as sound files: libsndfile writes WAV, FLAC, Ogg Vorbis,
  # Opus and MP3, libsamplerate brings the sound to a rate Opus takes; the
  # tests read the files back with other tools (sox, opusinfo, lame)
  libsndfile1 libsndfile1-dev libsamplerate0 libsamplerate0-dev
  opus-tools lame flac vorbis-tools
  # trying the program as a user in a virtual display (xdotool clicks and
  # types) and taking screenshots; sox inspects recordings and WAV files
  xvfb xauth x11-utils imagemagick sox xdotool
  # puts text on the X clipboard for the second-launch benchmark (-clip)
  xclip
  # the desktop's media controls in the end-to-end tests (MPRIS)
  playerctl
  # interop checks of saved documents (those tests skip when it is absent)
  unrtf
  # printing: the print test runs a private CUPS scheduler with a queue of its
  # own and reads the printed PDF's pages and title with pdfinfo
  cups-daemon cups-client poppler-utils
  # TLS tests of the web fetch make their certificates with openssl
  openssl ca-certificates
  # the menu entry, the start-with-the-desktop entry and the software-centre
  # record are checked by their validators
  desktop-file-utils appstream
  # GLib's launcher (gio launch) starts the start-with-the-desktop entry in
  # its test, as the session would
  libglib2.0-bin
  # end-to-end tests drive the program over the accessibility bus, from
  # Debian's Python with its GObject bindings
  dbus at-spi2-core python3 python3-gi gir1.2-atspi-2.0
  # the highlight benchmark watches the window's pixels change (X DAMAGE)
  python3-xlib
  # the format and static checks of the test run (tools/check-format.sh,
  # tools/check-tidy.sh), over the files git tracks
  git clang-format clang-tidy
  # the package check (tools/check-deb.sh) holds the .deb to Debian's policy;
  # the install test reads the manual pages with groff
  lintian groff-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
