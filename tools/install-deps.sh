#!/bin/sh
# Installs the Debian packages the build, the tests and the suite need.
# Does nothing when everything is already there.
set -eu
PKGS="cmake ninja-build g++ pkg-config qt6-base-dev qt6-pdf-dev libqt6pdf6 libqt6pdfwidgets6 \
libsqlite3-dev sqlite3 libcrypt-dev libssl-dev libgtest-dev libgmock-dev googletest libbenchmark-dev libfmt-dev libqpdf-dev libpoppler-qt6-dev \
poppler-utils xvfb xauth fontconfig fonts-dejavu-core fonts-liberation"
missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
