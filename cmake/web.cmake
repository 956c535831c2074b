# The web build's stand-ins for what the native build finds on the system (included from the
# top CMakeLists.txt when FC_WEB is on).
#
# Debian's emscripten keeps its cache frozen (FROZEN_CACHE in its config): a cache of the
# build's own (EM_CACHE inside the build folder) is filled only when EM_FROZEN_CACHE is set to
# the empty text, so the toolchain may build its libraries there once (about two minutes).
if(DEFINED ENV{EM_CACHE} AND NOT EXISTS "$ENV{EM_CACHE}/sysroot_install.stamp"
   AND NOT DEFINED ENV{EM_FROZEN_CACHE})
  message(FATAL_ERROR "EM_CACHE ($ENV{EM_CACHE}) is empty and the toolchain's cache is frozen: "
                      "set EM_FROZEN_CACHE= (empty) as well, so the toolchain fills it")
endif()

# No threads in the browser build (no -pthread): the target the modules name links nothing.
add_library(Threads::Threads INTERFACE IMPORTED)

# stb is header-only for the web: its headers from the system's stb package, the code of the
# parts used compiled in app/web. Only stb's own folder goes on the include path, so none of
# the system's other headers can stand in for the toolchain's.
find_path(FC_STB_DIR stb_truetype.h PATH_SUFFIXES stb PATHS /usr/include /usr/local/include
          NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FC_STB_DIR})

# The host's own compiler, for the step that bakes the UI font before the game is compiled.
find_program(FC_HOST_CXX NAMES c++ g++ clang++ PATHS /usr/bin /usr/local/bin NO_CMAKE_FIND_ROOT_PATH
             REQUIRED)
# The font baked into the web build: DejaVu Sans Bold, from the fonts-dejavu-core package.
find_file(FC_WEB_FONT DejaVuSans-Bold.ttf
          PATH_SUFFIXES fonts/truetype/dejavu fonts/dejavu fonts/TTF
          PATHS /usr/share /usr/local/share NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT FC_WEB_FONT)
  message(FATAL_ERROR "the web build bakes DejaVuSans-Bold.ttf: install fonts-dejavu-core")
endif()

# -O2 rather than -Oz: the sounds are made at start-up, three times faster so, for a download
# about a fifth larger (the first frame comes sooner all the same).
add_compile_options(-O2)
# The toolchain's library has only the experimental coroutine header (platform/core/coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-O2)
