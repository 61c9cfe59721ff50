#!/usr/bin/env bash
# Builds the Debian package of a configured and built build folder into a temporary folder,
# unpacks it into a scratch root with dpkg -x and checks what a user gets: the files, the control
# fields, --version, --help, an unknown option, the manual page, the desktop entry, the AppStream
# data, and lintian where it is installed.
# Usage: check-package.sh BUILD-DIR   (CPACK may name the cpack program; exit 77: skipped)
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD-DIR}" && pwd)
cpack=${CPACK:-cpack}
command -v dpkg-deb >/dev/null || { echo "skipped: dpkg-deb not installed"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && "$cpack" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || fail "cpack: $(cat "$tmp/cpack.log")"
debs=("$tmp"/out/quillet_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package in $(ls "$tmp/out")"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillet ] || fail "package name $(field Package)"
[ "$(field Section)" = editors ] || fail "section $(field Section)"
version=$(field Version)
depends=$(field Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libc6 "xterm | x-terminal-emulator"; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

# Every file lies below /usr, and the ones a user needs are there.
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$'; then
  fail "files outside /usr"
fi
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/quillet usr/bin/quillet-run \
         usr/share/applications/quillet.desktop \
         usr/share/icons/hicolor/scalable/apps/quillet.svg \
         usr/share/icons/hicolor/{16x16,32x32,48x48,64x64}/apps/quillet.png \
         usr/share/metainfo/org.example.quillet.metainfo.xml \
         usr/share/man/man1/quillet.1.gz \
         usr/share/doc/quillet/copyright usr/share/doc/quillet/changelog.gz; do
  [ -s "$root/$f" ] || fail "missing $f"
done
[ -x "$root/usr/bin/quillet" ] || fail "usr/bin/quillet is not executable"
[ -x "$root/usr/bin/quillet-run" ] || fail "usr/bin/quillet-run is not executable"
# The runner Run starts in the terminal hands its arguments on unchanged and reports the status.
run_out=$(printf '\n' | LC_ALL=C.UTF-8 "$root/usr/bin/quillet-run" -- printf '%s|' 'a b' '$(x)') || true
[ "$run_out" = 'a b|$(x)|'$'\n''[exit code 0] — press Enter to close' ] || fail "quillet-run says $run_out"

# The command line: no window is opened for any of these.
bin="$root/usr/bin/quillet"
[ "$(env -u DISPLAY "$bin" --version)" = "quillet $version" ] || fail "--version says $("$bin" --version)"
env -u DISPLAY "$bin" --help >"$tmp/help" || fail "--help exited $?"
grep -q '^Usage: quillet ' "$tmp/help" || fail "--help says $(cat "$tmp/help")"
status=0
QT_QPA_PLATFORM=offscreen "$bin" --no-such-option >"$tmp/out.txt" 2>"$tmp/err.txt" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option exited $status"
grep -q "unknown option '--no-such-option'" "$tmp/err.txt" || fail "an unknown option said $(cat "$tmp/err.txt")"

# The manual page renders without complaints and names the program.
if command -v man >/dev/null; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/quillet.1.gz" >"$tmp/man.txt" 2>"$tmp/man.err" ||
    fail "man: $(cat "$tmp/man.err")"
  [ ! -s "$tmp/man.err" ] || fail "man warns: $(cat "$tmp/man.err")"
  grep -q "quillet - small text editor" "$tmp/man.txt" || fail "the manual page lacks its name line"
fi

# The desktop entry starts the installed program on the first of the files it is given.
grep -qx 'Exec=quillet -- %F' "$root/usr/share/applications/quillet.desktop" || fail "desktop Exec line"
checked=(files "command line")
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/quillet.desktop" || fail "desktop-file-validate"
  checked+=(desktop-file-validate)
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.quillet.metainfo.xml" >"$tmp/as.txt" 2>&1 ||
    fail "appstreamcli: $(cat "$tmp/as.txt")"
  checked+=(appstreamcli)
fi
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$tmp/lintian.txt" 2>&1 || fail "lintian: $(cat "$tmp/lintian.txt")"
  checked+=(lintian)
fi
echo "package $(basename "$deb"): ok (${checked[*]})"
