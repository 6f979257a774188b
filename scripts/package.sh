#!/usr/bin/env bash
# Builds the Debian package with dpkg-buildpackage and prints its path:
# for this machine's architecture with no argument, cross-built for the
# architecture given otherwise (arm64, with the cross and nocheck build
# profiles). Installs what the build needs first.
#
# The sources are copied into a folder of the build's own first
# (build-package/, or build-package-ARCH/), beside which dpkg-buildpackage
# leaves what it makes: this machine's package comes with the source
# package (.dsc), both named in the .changes file. Set DEB_BUILD_OPTIONS as
# for any Debian package (nocheck builds without the package's own tests),
# and DEB_BUILD_PROFILES (pkg.tavrix-video-player.suite builds and runs the
# whole test suite in the package's build tree: see debian/rules).
# The build's output goes to standard error, so that standard output is the
# path alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(dpkg --print-architecture)
arch=${1:-$native}
if [ "$arch" = "$native" ]; then
  dir="$root/build-package"
  build=()
else
  dir="$root/build-package-$arch"
  build=(--build=binary --host-arch "$arch" --build-profiles="cross,nocheck")
fi
"$root/scripts/packages.sh" --package "$arch" >&2

name=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Source)
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
rm -rf "$dir"
mkdir -p "$dir/$name"
(cd "$root" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$dir/$name"
# The tests look for the sample media beside the sources, as in the checkout.
[ ! -d "$root/../shared" ] || ln -s "$(cd "$root/../shared" && pwd)" "$dir/shared"
(cd "$dir/$name" && dpkg-buildpackage --no-sign --jobs-try="$(nproc)" "${build[@]}") >&2
deb="$dir/${name}_${version}_$arch.deb"
[ -f "$deb" ] || { echo "dpkg-buildpackage made no $deb" >&2; exit 1; }
echo "$deb"
