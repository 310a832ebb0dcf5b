# shapesdemo_warnings: the warning flags of the project's own C and C++
# sources. Each of its targets links it PRIVATE, so the flags reach neither
# the resource compiler nor a project that uses the library.
# SHAPESDEMO_WARNINGS_AS_ERRORS (CI turns it on) makes every warning an error.
include_guard(GLOBAL)
add_library(shapesdemo_warnings INTERFACE)
set(shapesdemo_c_family "$<COMPILE_LANGUAGE:C,CXX>")
target_compile_options(shapesdemo_warnings INTERFACE
  "$<${shapesdemo_c_family}:-Wall;-Wextra;-Wpedantic>"
  "$<$<AND:${shapesdemo_c_family},$<BOOL:${SHAPESDEMO_WARNINGS_AS_ERRORS}>>:-Werror>")
