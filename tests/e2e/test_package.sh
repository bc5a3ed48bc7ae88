#!/usr/bin/env bash
# The Debian package as an administrator and a desktop user meet it: scripts/package.sh builds it
# and its source package; the Debian and freedesktop checkers accept it; unpacked into a private
# root, an orvex: link opened with xdg-open starts the installed viewer, which shows the sender's
# picture, and a second link reaches the running copy.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

build=$(cd "$(dirname "$ORVEX_BIN")" && pwd)
version=$(sed -n '1s/^orvex (\([^)]*\)).*/\1/p' "$ORVEX_SOURCE_DIR/debian/changelog")
deb="$build/orvex_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb" "$build/orvex_$version.dsc" "$build/orvex_$version.tar.xz"
ORVEX_BUILD_DIR=$build bash "$ORVEX_SOURCE_DIR/scripts/package.sh" >"$E2E_WORK/package.log" 2>&1
e2e_check "scripts/package.sh succeeds (see package.log)" test $? = 0
e2e_check "the package $(basename "$deb") is built" test -s "$deb"

info=$(dpkg-deb --info "$deb")
e2e_check "the package is orvex $version" grep -qx " Version: $version" <<<"$info"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for needed in libqt5quick5 libgstreamer1.0-0 qml-module-qtwebengine qml-module-qtquick-controls2 \
    gstreamer1.0-qt5 gstreamer1.0-libav gstreamer1.0-plugins-bad; do
    e2e_check "it depends on $needed" grep -qE "(^|, )$needed( |,|$)" <<<"$depends"
done
e2e_check "its trigger refreshes the desktop database" \
    bash -c "dpkg-deb --ctrl-tarfile '$deb' | tar -xOf - ./triggers | grep -qx 'activate-noawait /usr/share/applications'"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in ./usr/bin/orvex ./usr/share/applications/org.orvex.Orvex.desktop \
    ./usr/share/metainfo/org.orvex.Orvex.metainfo.xml ./usr/share/man/man1/orvex.1.gz \
    ./usr/share/doc/orvex/copyright ./usr/share/doc/orvex/changelog.gz; do
    e2e_check "it holds $file" grep -qx -- "$file" <<<"$contents"
done
for size in 16 22 24 32 48 64 128 256; do
    e2e_check "it holds the ${size}x$size icon" \
        grep -qx -- "./usr/share/icons/hicolor/${size}x$size/apps/org.orvex.Orvex.png" <<<"$contents"
done

lintian --no-tag-display-limit "$deb" >"$E2E_WORK/lintian.log" 2>&1
lintian_code=$?
e2e_check "lintian reports no error ($(grep -c '^E:' "$E2E_WORK/lintian.log") errors, exit code $lintian_code)" \
    bash -c "[ $lintian_code = 0 ] && ! grep -q '^E:' '$E2E_WORK/lintian.log'"

root="$E2E_WORK/root"
dpkg-deb -x "$deb" "$root"
e2e_check "the AppStream metadata is valid" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.orvex.Orvex.metainfo.xml"
e2e_check "the desktop entry is valid" desktop-file-validate "$root/usr/share/applications/org.orvex.Orvex.desktop"

dpkg-source -x "$build/orvex_$version.dsc" "$E2E_WORK/source" >"$E2E_WORK/dpkg-source.log" 2>&1
e2e_check "the source package unpacks, with its debian/rules and the CMake project" \
    test -x "$E2E_WORK/source/debian/rules" -a -f "$E2E_WORK/source/CMakeLists.txt"

# No display at all: a window could not even be tried.
installed="$root/usr/bin/orvex"
help=$(env -u DISPLAY "$installed" --help 2>&1)
e2e_check "--help exits with 0 without a display (got $?)" test $? = 0
for text in "Usage: orvex [LAUNCH-URL]" "orvex://open?globalUrl=" "failoverUrl=" "ORVEX_CONFIG_INI" "~/orvex.ini"; do
    e2e_check "--help shows '$text'" grep -qF -- "$text" <<<"$help"
done
reported=$(env -u DISPLAY "$installed" --version 2>&1)
e2e_check "--version exits with 0 (got $?)" test $? = 0
e2e_check "--version names the package's version ($reported)" grep -qE "^orvex $version " <<<"$reported"

# A desktop that knows only the unpacked package. update-desktop-database is what the package's
# trigger runs on installation.
export XDG_DATA_DIRS="$root/usr/share" XDG_DATA_HOME="$E2E_WORK/data" XDG_CONFIG_HOME="$E2E_WORK/config"
export XDG_CONFIG_DIRS="$E2E_WORK/config-dirs" PATH="$root/usr/bin:$PATH"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID BROWSER
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
update-desktop-database "$root/usr/share/applications"
handler=$(xdg-mime query default x-scheme-handler/orvex)
e2e_check "xdg-mime names the package's entry for orvex: ($handler)" test "$handler" = org.orvex.Orvex.desktop

e2e_write_ini appLog
e2e_send_ts 239.1.1.1 5004
xdg-open "orvex://open?globalUrl=passthrough://239.1.1.1:5004" >"$E2E_WORK/xdg-open.log" 2>&1 &
ORVEX_PID=$! # xdg-open waits for the viewer and ends with it
# xdg-open, a shell script, adds its own start-up to the viewer's.
e2e_check "the viewer's pipeline plays" e2e_wait_log "busCallback(): got STATE_CHANGED  PAUSED - PLAYING" 60
viewer=$(pgrep -P "$ORVEX_PID" | head -n1)
[ -n "$viewer" ] && E2E_PIDS+=("$viewer")
e2e_check "xdg-open started the installed program ($(readlink "/proc/$viewer/exe"))" \
    test "$(readlink "/proc/$viewer/exe")" = "$installed"
e2e_check "the installed viewer shows the sender's colour bars" e2e_wait_colour_bars "$E2E_WORK/play.png" 30

"$installed" --version >/dev/null
"$installed" --help >/dev/null

second_url="orvex://open?globalUrl=passthrough://239.1.1.9:5004&skin=google"
xdg-open "$second_url" >"$E2E_WORK/xdg-open-second.log" 2>&1 &
second=$!
e2e_wait_exit "$second" 30
e2e_check "the second xdg-open ends with 0 (got $E2E_EXIT_CODE)" test "$E2E_EXIT_CODE" = 0
e2e_check "the running copy receives the second link" e2e_wait_log_matching "parseUrlQuery\(url\): .*passthrough://239\.1\.1\.9:5004&skin=google" 30
e2e_check "the running copy adds the second link's endpoint" \
    e2e_wait_log 'PipelineManager::addHostPortSettings  "239.1.1.9"' 30
e2e_check "--help and --version did not reach the running copy, the second link alone did" \
    test "$(e2e_log_count "Message received")" = 1
running=0
for pid in $(pgrep -x orvex); do
    [ "$(readlink "/proc/$pid/exe")" = "$installed" ] && running=$((running + 1))
done
e2e_check "one installed viewer runs after the second link ($running)" test "$running" = 1

e2e_close_orvex
e2e_end
