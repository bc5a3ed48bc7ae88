#!/usr/bin/env bash
# The Debian package as a Debian maintainer, an administrator and a desktop user meet it:
# scripts/package.sh builds it and its source package with dpkg-buildpackage; the program is
# hardened and stripped, its symbols are in the -dbgsym package; lintian and the freedesktop
# checkers accept it; unpacked into a private root, an orvex: link opened with xdg-open starts the
# installed viewer, which shows the sender's picture, and a second link reaches the running copy.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

version=$(sed -n '1s/^orvex (\([^)]*\)).*/\1/p' "$ORVEX_SOURCE_DIR/debian/changelog")
arch=$(dpkg --print-architecture)
packages="$E2E_WORK/packages"
deb="$packages/orvex_${version}_$arch.deb"
dbgsym="$packages/orvex-dbgsym_${version}_$arch.deb"
# The package builds the whole program again from a clean copy: at most four jobs beside the other
# tests; its own tests are left to this suite.
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
started=$SECONDS
# DH_VERBOSE shows every compiler line in the log.
ORVEX_PACKAGE_DIR=$packages DEB_BUILD_OPTIONS="nocheck parallel=$jobs" DH_VERBOSE=1 \
    bash "$ORVEX_SOURCE_DIR/scripts/package.sh" >"$E2E_WORK/package.log" 2>&1
e2e_check "scripts/package.sh succeeds (see package.log)" test $? = 0
e2e_log "the packages took $((SECONDS - started)) s to build with $jobs jobs"
e2e_check "the package $(basename "$deb") is built" test -s "$deb"
e2e_check "its debugging symbols $(basename "$dbgsym") are built" test -s "$dbgsym"
compiled=$(grep -E '/usr/bin/c(c|\+\+) .* -o \S+\.o -c ' "$E2E_WORK/package.log")
unfortified=$(grep -vc -- '-D_FORTIFY_SOURCE=2' <<<"$compiled")
e2e_check "every file is compiled with dpkg-buildflags' fortified functions ($(wc -l <<<"$compiled") files, $unfortified without)" \
    test -n "$compiled" -a "$unfortified" = 0

info=$(dpkg-deb --info "$deb")
e2e_check "the package is orvex $version" grep -qx " Version: $version" <<<"$info"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for needed in libqt5quick5 libgstreamer1.0-0 qml-module-qtwebengine qml-module-qtquick-controls2 \
    gstreamer1.0-qt5 gstreamer1.0-libav gstreamer1.0-plugins-bad; do
    e2e_check "it depends on $needed" grep -qE "(^|, )$needed( |,|$)" <<<"$depends"
done
e2e_check "it recommends qtwayland5, for Wayland desktops" \
    grep -qE "(^|, )qtwayland5( |,|$)" <<<"$(sed -n 's/^ Recommends: //p' <<<"$info")"
e2e_check "its trigger refreshes the desktop database" \
    bash -c "dpkg-deb --ctrl-tarfile '$deb' | tar -xOf - ./triggers | grep -qx 'activate-noawait /usr/share/applications'"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in ./usr/bin/orvex ./usr/share/applications/org.orvex.Orvex.desktop \
    ./usr/share/metainfo/org.orvex.orvex.metainfo.xml ./usr/share/man/man1/orvex.1.gz \
    ./usr/share/doc/orvex/copyright ./usr/share/doc/orvex/changelog.gz; do
    e2e_check "it holds $file" grep -qx -- "$file" <<<"$contents"
done
for size in 16 22 24 32 48 64 128 256; do
    e2e_check "it holds the ${size}x$size icon" \
        grep -qx -- "./usr/share/icons/hicolor/${size}x$size/apps/org.orvex.Orvex.png" <<<"$contents"
done

# Every tag that --pedantic shows counts; the info tags that remain are explained in
# debian/orvex.lintian-overrides.
lintian --pedantic --info --tag-display-limit 0 "$packages/orvex_${version}_$arch.changes" \
    >"$E2E_WORK/lintian.log" 2>&1
lintian_code=$?
tags=$(grep -cE '^[EWP]: ' "$E2E_WORK/lintian.log")
e2e_check "lintian --pedantic accepts the source, binary and symbol packages ($tags tags, exit code $lintian_code)" \
    test "$lintian_code" = 0 -a "$tags" = 0

root="$E2E_WORK/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$dbgsym" "$E2E_WORK/dbgsym"
program="$root/usr/bin/orvex"
sections=$(readelf -SW "$program")
e2e_check "the program is stripped: no symbol table, no debugging sections, no .comment" \
    bash -c "! grep -qE ' \.(symtab|debug_[a-z]+|comment) ' <<<'$sections'"
dynamic=$(readelf -dW "$program")
e2e_check "the program binds all symbols at start (bindnow)" grep -qE 'FLAGS.*\bNOW\b|BIND_NOW' <<<"$dynamic"
e2e_check "the program is position independent" grep -qE 'FLAGS_1.*\bPIE\b' <<<"$dynamic"
e2e_check "its relocations are read-only after start (relro)" grep -q 'GNU_RELRO' <<<"$(readelf -lW "$program")"
build_id=$(readelf -nW "$program" | sed -n 's/.*Build ID: *//p')
e2e_check "the -dbgsym package holds the program's symbols under its build id ($build_id)" \
    test -n "$build_id" -a -s "$E2E_WORK/dbgsym/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"

metainfo="$root/usr/share/metainfo/org.orvex.orvex.metainfo.xml"
entry="$root/usr/share/applications/org.orvex.Orvex.desktop"
e2e_check "appstreamcli validate --pedantic accepts the AppStream metadata" \
    appstreamcli validate --pedantic --no-net "$metainfo"
e2e_check "the desktop entry is valid" desktop-file-validate "$entry"
for language in de fr es; do
    for key in Name GenericName Comment Keywords; do
        e2e_check "the desktop entry has $key[$language]" grep -q "^$key\[$language\]=." "$entry"
    done
    for element in name summary p caption; do
        e2e_check "the AppStream metadata has <$element xml:lang=\"$language\">" \
            grep -q "<$element xml:lang=\"$language\">" "$metainfo"
    done
done
e2e_check "the AppStream metadata names the homepage" grep -q '<url type="homepage">https://' "$metainfo"
skin_shots=$(ls "$ORVEX_SOURCE_DIR"/packaging/screenshots/*.png | wc -l)
e2e_check "the AppStream metadata shows the screenshots of packaging/screenshots ($skin_shots)" \
    test "$skin_shots" -gt 0 -a "$(grep -c '<image>https://.*/screenshots/[a-z]*\.png</image>' "$metainfo")" = "$skin_shots"
e2e_check "the AppStream metadata lists the release $version of debian/changelog" \
    grep -q "<release version=\"$version\" date=\"[0-9-]*\">" "$metainfo"
e2e_check "the AppStream metadata has its content rating" grep -q '<content_rating type="oars-1.1"' "$metainfo"

dpkg-source -x "$packages/orvex_$version.dsc" "$E2E_WORK/source" >"$E2E_WORK/dpkg-source.log" 2>&1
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
