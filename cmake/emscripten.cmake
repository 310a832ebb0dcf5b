# The browser build's toolchain (the web presets): emscripten's own
# toolchain file, found beside the emcc on the PATH (Debian's emscripten
# package, or an emsdk's), so that no install path is written here.
#   cmake --preset web && cmake --build --preset web
# With it the top-level project is the browser build, web/.
find_program(SHAPESDEMO_EMSCRIPTEN_EMCC emcc)
if(NOT SHAPESDEMO_EMSCRIPTEN_EMCC)
  message(FATAL_ERROR " emscripten (emcc) not found: install the Debian package emscripten"
                      " (scripts/deps.sh browser)")
endif()
# emcc may be a link (Debian's is): its real folder holds the toolchain.
get_filename_component(shapesdemo_emscripten_root "${SHAPESDEMO_EMSCRIPTEN_EMCC}" REALPATH)
get_filename_component(shapesdemo_emscripten_root "${shapesdemo_emscripten_root}" DIRECTORY)
include("${shapesdemo_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
