# shellcheck shell=bash
# Sourced by the build scripts from the project's root: sets LAUNCHER to the CMake options that
# build through ccache where it is installed (empty otherwise). ccache keeps compiled objects
# between runs, also between clones of the project (paths are taken relative to the clone).
LAUNCHER=()
if command -v ccache >/dev/null; then
    CCACHE_BASEDIR=$(pwd)
    export CCACHE_BASEDIR CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-25G}
    LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
