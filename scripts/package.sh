#!/usr/bin/env bash
# Builds the Debian package out/mrvtool_VERSION_ARCH.deb: a release build in
# build-package/ (without the tests), packed by CPack's Debian generator, its
# dependencies taken from the binaries (dpkg-shlibdeps) and the run-time data
# named in cmake/DebianPackage.cmake. Install it with
#   sudo apt install ./out/mrvtool_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --no-build
jobs=${JOBS:-4}
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DMRV_BUILD_TESTS=OFF >/dev/null
cmake --build build-package -j"$jobs" >/dev/null
mkdir -p out
(cd build-package && cpack -G DEB -B "$PWD/../out" >/dev/null)
rm -rf out/_CPack_Packages
deb=$(ls -t out/mrvtool_*.deb | head -1)
echo "$deb"
dpkg-deb -f "$deb" Package Version Architecture Depends Recommends
