#!/usr/bin/env bash
# Installs what building and testing Velmora needs and is missing: Debian
# packages with apt-get, then the page's npm packages from their lock files.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ make pkg-config ccache python3
  libsqlite3-dev libssl-dev nlohmann-json3-dev libhowardhinnant-date-dev libcpp-httplib-dev
  libbrotli-dev zlib1g-dev libzip-dev libpugixml-dev libfreexl-dev libicu-dev iso-codes tzdata
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver xvfb xauth
  chromium fonts-dejavu-core unzip
  libmicrohttpd-dev libglpk-dev rapidjson-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock file changed since the last install.
for dir in web e2e; do
  [ -f "$dir/package-lock.json" ] || continue
  stamp="$dir/node_modules/.velmora-lock"
  if [ ! -f "$stamp" ] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
    (cd "$dir" && npm ci --no-audit --no-fund)
    cp "$dir/package-lock.json" "$stamp"
  fi
done
