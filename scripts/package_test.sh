#!/usr/bin/env bash
# Builds the Debian package, installs it, and uses the installed station as a
# new user would: --version and --help without a display, a first start that
# makes the user's station folder, SIGTERM writing the settings, a file coded
# and decoded through the installed batch files from that folder. Removes the
# package again. Needs root (it installs a package): CI runs as root.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/${TAVOLK_BUILD_DIR:-build}"

if [ "$(id -u)" -ne 0 ]; then
  echo "package test: not run, it installs a package and needs root"
  exit 0
fi

fail() { echo "package test: FAILED: $*" >&2; exit 1; }
step() { echo "== package: $*"; }

step "building the package"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB > "$build/cpack.log" 2>&1) || { cat "$build/cpack.log"; fail "cpack"; }
deb=$(ls "$build"/package/tavolk_*_amd64.deb)
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6widgets6* && "$depends" == *libportaudio2* ]] || fail "dependencies not computed: $depends"

step "installing $(basename "$deb")"
apt-get install -y --reinstall "$deb" > "$build/package-install.log" 2>&1 || { cat "$build/package-install.log"; fail "install"; }
home=""
cleanup() {
  pkill -KILL -u nobody -f /usr/bin/tavolk 2>/dev/null || true
  [ -n "$home" ] && rm -rf "$home"
  apt-get remove -y tavolk > /dev/null 2>&1 || true
}
trap cleanup EXIT

step "validating the desktop entry and the metainfo"
desktop-file-validate /usr/share/applications/io.github.tavolk.Tavolk.desktop || fail "desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/io.github.tavolk.Tavolk.metainfo.xml || fail "metainfo"
man -l /usr/share/man/man1/tavolk.1.gz > /dev/null 2>&1 || [ -s /usr/share/man/man1/tavolk.1.gz ] || fail "man page"

step "the listening post's user unit"
unit=/usr/lib/systemd/user/tavolk-listen.service
[ -f "$unit" ] || fail "no $unit"
grep -q '^ExecStart=/usr/bin/tavolk --listen --folder %h/' "$unit" || fail "the unit does not start a listening post"
grep -q '^Restart=on-failure$' "$unit" || fail "the unit does not restart on failure"

step "--version and --help without a display"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/tavolk --version)
[ "$version" = "TAVOLK $(dpkg-deb -f "$deb" Version)" ] || fail "--version printed '$version'"
usage=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/tavolk --help)
[[ "$usage" == *"--folder DIR"* && "$usage" == *"--listen"* ]] || fail "--help printed '$usage'"

# An ordinary user with a fresh home.
home=$(mktemp -d /tmp/tavolk-home.XXXXXX)
chown nobody:nogroup "$home"
user=(setpriv --reuid=nobody --regid=nogroup --clear-groups
      env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen)
folder="$home/.local/share/tavolk"

step "first start as an ordinary user"
"${user[@]}" /usr/bin/tavolk > "$build/package-station.log" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  [ -d "$folder/rx-split" ] && break
  sleep 0.1
done
sleep 2
kill -TERM "$pid" 2>/dev/null || true
for _ in $(seq 1 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the station did not end on SIGTERM"
wait "$pid" || true
for d in autosave precoded jp2temp last-tx tx-split rx-split; do
  [ -d "$folder/$d" ] || fail "no working folder $d in $folder"
done
[ "$(wc -l < "$folder/tavolkcf.cfg")" -eq 84 ] || fail "the settings file was not written"
[ "$(stat -c %U "$folder/tavolkcf.cfg")" = nobody ] || fail "the settings file does not belong to the user"
for f in txkqv.bat rxkqv.bat rxkqvf.bat chirppix.bat wav2bin bin2sym modpm flt2wav chirppix i_view32.exe jp2conv \
         ccrefl3c.flt ccreft3c.flt ccrefa4f.flt 2tone-12.wav t1750d6.wav zerodccp.wav aborttx.wav; do
  [ -L "$folder/$f" ] || fail "$f is not linked into the station folder"
  [ -e "$folder/$f" ] || fail "the link $f leads nowhere"
done
grep -q "^here='/usr/lib/tavolk'" /usr/lib/tavolk/txkqv.bat || fail "the batch file does not name the installed tools"

step "coding and decoding a file through the installed batch files"
"${user[@]}" sh -c "cd '$folder' && head -c 1500 /usr/lib/tavolk/bin2sym > sent.bin && cp sent.bin keep.bin \
  && sh txkqv.bat 'sent.bin 40' && rm sent.bin && cp woutkqv.wav rxkqv.wav && sh rxkqv.bat" \
  > "$build/package-modem.log" 2>&1 || { cat "$build/package-modem.log"; fail "coder or decoder run"; }
grep -q "^The cli" "$folder/xkqv.txt" || fail "the coder log does not say the file was coded"
[ -f "$folder/wkqv.txt" ] || fail "the decoder left no log"
cmp -s "$folder/sent.bin" "$folder/keep.bin" || fail "the decoded file differs from the one sent"

step "removing the package"
apt-get remove -y tavolk > /dev/null 2>&1 || fail "remove"
[ ! -e /usr/bin/tavolk ] || fail "/usr/bin/tavolk is still there"
[ -f "$folder/tavolkcf.cfg" ] || fail "removing the package took the operator's settings"
trap - EXIT
pkill -KILL -u nobody -f /usr/bin/tavolk 2>/dev/null || true
rm -rf "$home"
echo "package test: passed"
