#!/usr/bin/env bash
# Installs, with apt, what building, testing, benchmarking and the real-window checks need.
# Does nothing when every package is already present, so it is cheap to call every time.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpcre2-dev
  python3 # reads recovery journals in the end-to-end scenarios; the scripted language server
  clangd  # the language-server scenario (it is skipped where clangd is missing)
  clang libclang-rt-14-dev clang-format
  xvfb xauth xdotool x11-apps imagemagick xterm xclip
  libuchardet-dev libeditorconfig-dev
  openbox x11-utils wmctrl
  hyperfine # fresh-process load timings (docs/performance.md)
  fontconfig fonts-dejavu-core fonts-liberation2 fonts-wqy-microhei
  # the Debian package and its checks
  dpkg-dev lintian desktop-file-utils appstream man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# On a fresh machine the system's own updater often holds the package lock for minutes. apt waits
# for the dpkg lock itself (DPkg::Lock::Timeout); the lock of the package lists it may refuse at
# once, so update is tried again while that is the reason, until the same deadline.
lock_wait=${INSTALL_DEPS_LOCK_WAIT:-600}
retry_pause=${INSTALL_DEPS_RETRY_PAUSE:-5}
if command -v fuser >/dev/null &&
  $sudo fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock >/dev/null 2>&1; then
  echo "install-deps: another apt holds the package lock; waiting for it (up to $lock_wait s)"
else
  echo "install-deps: waiting for the package lock if another apt holds it (up to $lock_wait s)"
fi
apt_get() { $sudo apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"; }
update_log=$(mktemp)
trap 'rm -f "$update_log"' EXIT
deadline=$((SECONDS + lock_wait))
until apt_get update -q 2>&1 | tee "$update_log"; do
  grep -q "Could not get lock" "$update_log" && [ $SECONDS -lt $deadline ] || exit 1
  echo "install-deps: the package lists are locked by another apt; waiting for it"
  sleep "$retry_pause"
done
apt_get install -y -q --no-install-recommends "${missing[@]}"
