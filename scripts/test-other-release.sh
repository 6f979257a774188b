#!/usr/bin/env bash
# The player on the other supported Debian release (Debian 13 on a Debian 12
# machine, Debian 12 on a Debian 13 one), checked as on this release, with
# Debian's own tools in throwaway roots of that release that
# scripts/testbed.sh makes with mmdebstrap (and keeps for a week):
#   1. sbuild (--chroot-mode=unshare) builds the package from its source
#      package with the build profile pkg.tavrix-video-player.suite: the
#      build also builds the whole test suite and the benchmarks in its tree
#      and runs every test there, the end-to-end scenarios too, under an X
#      server and buses of the build's own (debian/rules); then that
#      release's lintian checks the source and binary packages with the same
#      flags as on this release, and any error, warning or informational tag
#      fails the build;
#   2. autopkgtest runs the package's tests (debian/tests/control) on those
#      packages, installed in a test root of that release
#      (scripts/autopkgtest.sh).
# The build sees ../shared/media beside its sources, as a checkout does,
# where this checkout has it. What the build made and its log are left in
# build-other-release/.
#
# Needs root: run as root, or through sudo; without either it is skipped,
# with a message. Each step prints how long it took. The tests' X servers
# take the first free display from :90 (the build's) and :99 (the package
# tests') on, or from TAVRIX_DISPLAY. Exits non-zero on any failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
. "$here/legs.sh"

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    echo "The other release's roots need root: running this with sudo." >&2
    exec sudo env "PATH=$PATH" ${TAVRIX_DISPLAY:+"TAVRIX_DISPLAY=$TAVRIX_DISPLAY"} \
      ${TAVRIX_LEG_TIMES:+"TAVRIX_LEG_TIMES=$TAVRIX_LEG_TIMES"} "$0" "$@"
  fi
  echo "Skipped the other release: making and entering its roots needs root or sudo." >&2
  exit 0
fi
this=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case "$this" in
  bookworm) other=trixie ;;
  trixie) other=bookworm ;;
  *) echo "Skipped the other release: this machine is neither Debian 12 nor 13." >&2; exit 0 ;;
esac
"$here/packages.sh" --tests
arch=$(dpkg --print-architecture)
name=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Source)
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
# The distribution the .changes file names: the changelog's, as
# dpkg-buildpackage names it on this release (the root is named by path).
distribution=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Distribution)

out="$root/build-other-release"
rm -rf "$out"
mkdir -p "$out/source/$name"
# The source package, from a copy of the sources without the checkout's
# build folders.
(cd "$root" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$out/source/$name"
(cd "$out/source" && dpkg-source --build "$name" >&2)
dsc="$out/source/${name}_$version.dsc"

tarball=$(leg "the $other build root" "$here/testbed.sh" "$other" build)

# sbuild's settings beyond its command line: lintian's verdict decides the
# build's; the sample media are bound into the root (and named beside the
# sources before the build starts); the display to start from reaches the
# build.
config="$out/sbuild.conf"
media=
[ ! -d "$root/../shared" ] || media=$(cd "$root/../shared" && pwd)
{
  echo "\$lintian_require_success = 1;"
  echo "\$build_environment = { 'TAVRIX_DISPLAY' => '${TAVRIX_DISPLAY:-90}' };"
  if [ -n "$media" ]; then
    echo "\$unshare_bind_mounts = [ { directory => '$media', mountpoint => '/srv/tavrix-shared' } ];"
  fi
  echo "1;"
} >"$config"
link=()
[ -z "$media" ] || link=(--starting-build-commands='ln -s /srv/tavrix-shared %SBUILD_BUILD_DIR/shared')
status=0
(cd "$out" && leg "package build with the whole suite, and lintian ($other)" \
  env SBUILD_CONFIG="$config" sbuild --chroot-mode=unshare --chroot="$tarball" --dist="$distribution" --arch="$arch" \
  --profiles=pkg.tavrix-video-player.suite --source --no-apt-upgrade --no-apt-distupgrade \
  --run-lintian --lintian-opts="${tavrix_lintian_options[*]}" --no-run-autopkgtest \
  --no-run-piuparts "${link[@]}" --build-dir="$out" "$dsc") || status=1
changes="$out/${name}_${version}_$arch.changes"
if [ $status -eq 0 ]; then
  leg "autopkgtest ($other)" "$here/autopkgtest.sh" "$other" "$changes" || status=1
fi
exit $status
