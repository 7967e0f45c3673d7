# Sourced by the build and test scripts: `phase NAME` marks the start of a phase with a line
# "::phase NAME <epoch seconds>" when TAZZO_PHASES is set (CI sets it; tools/ci-time.sh reads them).
phase() {
  if [ -n "${TAZZO_PHASES:-}" ]; then
    echo "::phase $* $(date +%s)"
  fi
}
