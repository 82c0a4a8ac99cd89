#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, but
# only those that are missing. SQLCipher must be 4.x: on Debian 12 it comes
# from the backports suite of the machine's own Debian mirror.
set -euo pipefail

PKGS=(g++ cmake ninja-build pkgconf ccache
      qt6-base-dev qt6-translations-l10n libicu-dev libxlsxwriter-dev libzip-dev zlib1g-dev
      libpugixml-dev libfmt-dev libssl-dev libcairo2-dev libpango1.0-dev
      libgtest-dev libbenchmark-dev xvfb xauth fonts-noto-cjk poppler-utils dpkg-dev ledger)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sqlcipher_major() {
  dpkg-query -W -f='${Version}' libsqlcipher-dev 2>/dev/null | cut -d. -f1
}
need_sqlcipher=0
if [ "$(sqlcipher_major)" != "4" ]; then need_sqlcipher=1; fi

if [ ${#missing[@]} -eq 0 ] && [ $need_sqlcipher -eq 0 ]; then
  exit 0
fi

$SUDO apt-get update -qq
if [ $need_sqlcipher -eq 1 ]; then
  candidate=$(apt-cache policy libsqlcipher-dev | awk '/Candidate:/ {print $2}')
  if [ "${candidate%%.*}" != "4" ]; then
    src=/etc/apt/sources.list.d/debian.sources
    uri=$(awk '/^URIs:/ {print $2; exit}' "$src" 2>/dev/null || true)
    if [ -z "$uri" ]; then
      uri=$(awk '/^deb / && $3 ~ /^bookworm$/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    fi
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$uri" | $SUDO tee /etc/apt/sources.list.d/backports.sources >/dev/null
    $SUDO apt-get update -qq
  fi
fi
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ $need_sqlcipher -eq 1 ]; then
  $SUDO apt-get install -y -qq --no-install-recommends -t bookworm-backports libsqlcipher-dev sqlcipher
fi
