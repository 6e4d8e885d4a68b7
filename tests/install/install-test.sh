#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, checks that every file a
# desktop needs is there and valid, and runs the installed program: its
# command line, and offscreen far enough to show its main window and find
# its help file where it was installed.
#
#   install-test.sh BUILD_DIR
set -euo pipefail
build=$1
dest=$(mktemp -d /tmp/mv-install.XXXXXX)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
root=$dest/usr
fail() { echo "FAIL: $*"; exit 1; }

for f in bin/mailvane "share/mailvane/Mailvane Help.chm" "share/mailvane/de/Mailvane Help.chm" \
    share/applications/mailvane.desktop \
    share/metainfo/example.quorvik.mailvane.metainfo.xml \
    share/icons/hicolor/scalable/apps/mailvane.svg share/doc/mailvane/copyright \
    share/doc/mailvane/changelog.Debian.gz share/doc/mailvane/README.md \
    share/man/man1/mailvane.1.gz \
    lib/systemd/user/mailvane-check.service lib/systemd/user/mailvane-check.timer; do
    [ -s "$root/$f" ] || fail "not installed: $f"
done
for size in 16 32 48 64 128 256; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/mailvane.png
    got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$png")
    [ "$got" = "${size}x${size}" ] || fail "icon $size: $got"
done

# The validators, where installed; CI installs them and requires them.
for tool in desktop-file-validate appstreamcli; do
    if ! command -v $tool >/dev/null; then
        [ "${CI:-}" = true ] && fail "$tool is not installed (run scripts/install-deps)"
        echo "*** $tool is not installed: not validated ***"
    fi
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/mailvane.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/share/metainfo/example.quorvik.mailvane.metainfo.xml" ||
        fail "AppStream metadata"
fi

exe=$root/bin/mailvane
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --version)" = "Mailvane 2.00" ] || fail "--version"
env -u DISPLAY "$exe" --help | grep -q -- "--self-check" || fail "--help"
set +e
env -u DISPLAY "$exe" --no-such-option 2>"$dest/err"
status=$?
set -e
[ $status -eq 2 ] || fail "unknown option gave status $status"
grep -q "unknown option '--no-such-option'" "$dest/err" || fail "unknown option message"

export XDG_CONFIG_HOME=$dest/config
out=$(QT_QPA_PLATFORM=offscreen "$exe" --self-check 2>/dev/null) || fail "self-check: $out"
[ "$out" = "main window: shown
help file: $root/share/mailvane/Mailvane Help.chm" ] || fail "self-check said: $out"
echo "installed and ran: $root"
