# Sourced by the scripts and tests that report a list of checks (the Windows
# build and Wine runs, the mesh command's tests, the library and install
# checks): one line per check, ok or FAIL, and a closing count.
#   check DESCRIPTION EXPECTED ACTUAL
#   check_summary NAME   (prints "NAME: N passed, N failed"; fails if any did)
check_passed=0
check_failed=0

check() {
    if [ "$2" = "$3" ]; then
        echo "ok   $1: $3"
        check_passed=$((check_passed + 1))
    else
        echo "FAIL $1: expected '$2', found '$3'"
        check_failed=$((check_failed + 1))
    fi
}

check_summary() {
    echo "$1: $check_passed passed, $check_failed failed"
    [ "$check_failed" -eq 0 ]
}
