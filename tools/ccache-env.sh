# Sourced by the build scripts: ccache takes the paths under this checkout as relative to it, so a
# clone in another folder (CI's, another work tree) finds the objects this one compiled.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
