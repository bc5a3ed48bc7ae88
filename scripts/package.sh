#!/usr/bin/env bash
# Builds the Debian package build/orvex_<version>_<arch>.deb (CPack) and the source package
# build/orvex_<version>.dsc with build/orvex_<version>.tar.xz, from which dpkg-buildpackage
# builds the same binary package on any Debian 12 machine:
#   scripts/package.sh
#   sudo apt install ./build/orvex_4.9.1_amd64.deb
# With ORVEX_BUILD_DIR set, the packages come from that configured build folder instead, and land
# there (the end-to-end test packs its own build so).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${ORVEX_BUILD_DIR:-}" ]; then
    build=$ORVEX_BUILD_DIR
    bash scripts/deps.sh
else
    build=$PWD/build
    bash scripts/build.sh
fi

# CPack builds what is out of date, installs into a staging folder and packs it.
(cd "$build" && cpack -G DEB)

# The source package holds the checkout's files as they are now (committed or not, nothing that
# git ignores).
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "Not a git checkout: no source package"
    exit 0
fi
version=$(sed -n '1s/^orvex (\([^)]*\)).*/\1/p' debian/changelog)
staging=$(mktemp -d "${TMPDIR:-/tmp}/orvex-source.XXXXXX")
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/orvex-$version"
git ls-files -z --cached --others --exclude-standard \
    | while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done \
    | tar --null -T - -cf - | tar -xf - -C "$staging/orvex-$version"
(cd "$staging" && dpkg-source --build "orvex-$version" >/dev/null)
cp "$staging/orvex_$version.dsc" "$staging/orvex_$version.tar.xz" "$build/"
echo "Source package: $build/orvex_$version.dsc"
