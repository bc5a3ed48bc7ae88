#!/usr/bin/env bash
# Builds the Debian packages the Debian way: dpkg-buildpackage builds, from debian/, the source
# package orvex_<version>.dsc with orvex_<version>.tar.xz, the binary package
# orvex_<version>_<arch>.deb and its debugging symbols orvex-dbgsym_<version>_<arch>.deb, in a clean
# copy of the checkout (its files as they are now, committed or not, nothing that git ignores):
#   scripts/package.sh
#   lintian --pedantic build/orvex_4.9.1_amd64.changes
#   sudo apt install ./build/orvex_4.9.1_amd64.deb
# The packages land in build/, or in the folder ORVEX_PACKAGE_DIR names. The build uses every
# processor unless DEB_BUILD_OPTIONS says otherwise (parallel=N).
set -euo pipefail
cd "$(dirname "$0")/.."

git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "Not a git checkout: nothing to package"; exit 1; }
bash scripts/deps.sh
out=${ORVEX_PACKAGE_DIR:-$PWD/build}
mkdir -p "$out"
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)

staging=$(mktemp -d "${TMPDIR:-/tmp}/orvex-package.XXXXXX")
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/orvex-$version"
git ls-files -z --cached --others --exclude-standard \
    | while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done \
    | tar --null -T - -cf - | tar -xf - -C "$staging/orvex-$version"

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
(cd "$staging/orvex-$version" && dpkg-buildpackage --build=full --no-sign)

for file in "orvex_$version.dsc" "orvex_$version.tar.xz" "orvex_${version}_$arch.deb" \
    "orvex-dbgsym_${version}_$arch.deb" "orvex_${version}_$arch.buildinfo" "orvex_${version}_$arch.changes"; do
    cp "$staging/$file" "$out/"
done
echo "Packages in $out: orvex_${version}_$arch.deb, orvex-dbgsym_${version}_$arch.deb, orvex_$version.dsc"
