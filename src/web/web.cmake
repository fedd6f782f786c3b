# Imported targets for the browser build, under the names the source folders link to, over the
# libraries that scripts/web-libs built into QUINTARO_WEB_PREFIX.
set(QUINTARO_WEB_PREFIX "" CACHE PATH "Install prefix of the Emscripten-built libraries")
set(QUINTARO_RESOURCE_DIR "" CACHE PATH "Resource folder rendered by the host build")
foreach(required QUINTARO_WEB_PREFIX QUINTARO_RESOURCE_DIR)
  if(NOT IS_DIRECTORY "${${required}}")
    message(FATAL_ERROR "${required} must name a folder (scripts/web sets it)")
  endif()
endforeach()

# Clang 14 warnings that say nothing about this code: pedantic ones about Emscripten's own
# inline-JavaScript macros ($0 arguments), the coroutine header it has (std::experimental, the
# only one), and a private field of the headless runner that is unused (g++ does not flag it).
target_compile_options(quintaro_warnings INTERFACE -Wno-dollar-in-identifier-extension
                       -Wno-gnu-zero-variadic-macro-arguments -Wno-deprecated-experimental-coroutine
                       -Wno-unused-private-field)

set(prefix "${QUINTARO_WEB_PREFIX}")
add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
target_include_directories(PkgConfig::SODIUM INTERFACE "${prefix}/include")
target_link_libraries(PkgConfig::SODIUM INTERFACE "${prefix}/lib/libsodium.a")

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${prefix}/include/SDL2" "${prefix}/include")
target_link_libraries(PkgConfig::SDL2 INTERFACE
  "${prefix}/lib/libSDL2_ttf.a" "${prefix}/lib/libfreetype.a" "${prefix}/lib/libSDL2_image.a"
  "${prefix}/lib/libSDL2_mixer.a" "${prefix}/lib/libSDL2.a")

# Header-only; scripts/web-libs copies Debian's headers into the prefix (not /usr/include, whose
# C library headers must not mix with Emscripten's).
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${prefix}/include")

# No threads: a browser gives them only to cross-origin-isolated pages (COOP/COEP headers that a
# plain static host does not send), so background work runs in slices of the main loop.
add_library(Threads::Threads INTERFACE IMPORTED)

add_subdirectory(src)
