# shellcheck shell=bash
# Sourced by the outside readers' tests: `need` stops a test whose reader is
# not on this machine. A developer's run skips it (exit 77, CTest's
# SKIP_RETURN_CODE) with the reason; in CI (CI set) a missing reader is a
# failure, since CI installs every one of them.
#   need DESCRIPTION COMMAND...   (COMMAND must succeed for the reader to be there)
need() {
    local what=$1
    shift
    "$@" >/dev/null 2>&1 && return 0
    if [ -n "${CI:-}" ]; then
        echo "FAIL $what is missing, and CI must have it" >&2
        exit 1
    fi
    echo "SKIP $what is missing"
    exit 77
}

# The npm packages the fixture mesh.npm_install put in the build tree.
need_node_modules() {
    need "Node.js (scripts/deps.sh test installs it)" node --version
    need "the npm packages in $1 (the test mesh.npm_install installs them from the npm registry)" \
        test -f "$1/node_modules/.installed"
}
