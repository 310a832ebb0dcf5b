# Sourced by the sanitizer scripts: the options under which any sanitizer
# report ends the process with a failing code, and the preloaded dlclose that
# keeps system libraries loaded so their leaks can be named and suppressed.
#   . tests/reliability/sanitizer-env.sh BUILD-DIR
sanitizer_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
sanitizer_build=$(cd "$1" && pwd)
keep_loaded=$sanitizer_build/tests/reliability/libkeep_loaded.so
[ -f "$keep_loaded" ] || { echo "sanitizer-env: no $keep_loaded (build the sanitize preset)" >&2; return 1; }
# intercept_tls_get_addr=0: with it, GCC 12's LeakSanitizer records the
# dynamic thread-local block of a library the GL driver loads with a bogus
# start (a few kilobytes above 0) and its tracer crashes scanning it ("Tracer
# caught signal 11") at the leak check of a test process that has drawn,
# after every test has passed; the static TLS and the threads' stacks are
# scanned either way.
# verify_asan_link_order=0: faketime and keep_loaded are preloaded ahead of
# the ASan runtime; neither replaces malloc, so the order does not matter.
export ASAN_OPTIONS="detect_leaks=1:alloc_dealloc_mismatch=${SHAPESDEMO_ALLOC_DEALLOC_MISMATCH:-0}:halt_on_error=1:exitcode=86:abort_on_error=0:verify_asan_link_order=0:intercept_tls_get_addr=0:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
export LSAN_OPTIONS="suppressions=$sanitizer_root/tests/support/sanitizer-leaks.supp:print_suppressions=1:exitcode=86"
export LD_PRELOAD="$keep_loaded${LD_PRELOAD:+:$LD_PRELOAD}"
export DBUS_SESSION_BUS_ADDRESS=disabled:
