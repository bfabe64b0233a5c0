# The web build's dependencies and its site. Configured by `make web` with Emscripten's
# toolchain and TOWERBALL_WEB_PREFIX, the folder scripts/web/build-deps filled.

if(NOT TOWERBALL_WEB_PREFIX OR NOT EXISTS "${TOWERBALL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "TOWERBALL_WEB_PREFIX must name the folder scripts/web/build-deps printed")
endif()

set(TOWERBALL_GL_TARGET_DIR ${CMAKE_SOURCE_DIR}/engine/render/gl/web)
set(TOWERBALL_PLATFORM_LIBS "")

# Exceptions stay on: content parsing and the command line catch the libraries' own.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Its C++ library keeps coroutines in std::experimental, as before C++20; see web-compat/.
add_compile_options(-fcoroutines-ts -Wno-deprecated-experimental-coroutine)
# clang's warning on typeid of a dereference, which g++ does not have: the engine's are intended.
add_compile_options(-Wno-potentially-evaluated-expression)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-compat)

# The header-only libraries come from the Debian -dev packages. Only their own folders are put on
# the include path: the rest of /usr/include is the desktop's C library, not Emscripten's.
set(HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${HOST_HEADERS})
foreach(dir glm nlohmann fmt spdlog CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()

function(towerball_web_interface name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  target_compile_definitions(${name} INTERFACE ${ARG_DEFINES})
endfunction()

towerball_web_interface(glm::glm INCLUDES ${HOST_HEADERS})
towerball_web_interface(nlohmann_json::nlohmann_json INCLUDES ${HOST_HEADERS})
towerball_web_interface(fmt::fmt INCLUDES ${HOST_HEADERS} DEFINES FMT_HEADER_ONLY=1)
towerball_web_interface(spdlog::spdlog INCLUDES ${HOST_HEADERS})
towerball_web_interface(CLI11::CLI11 INCLUDES ${HOST_HEADERS})

set(P ${TOWERBALL_WEB_PREFIX})
towerball_web_interface(PkgConfig::SDL2 INCLUDES ${P}/include ${P}/include/SDL2 LIBS ${P}/lib/libSDL2.a)
towerball_web_interface(PkgConfig::SDL2_TTF LIBS ${P}/lib/libSDL2_ttf.a ${P}/lib/libfreetype.a)
towerball_web_interface(PkgConfig::SDL2_IMAGE LIBS ${P}/lib/libSDL2_image.a)
towerball_web_interface(PkgConfig::SDL2_MIXER LIBS ${P}/lib/libSDL2_mixer.a)
towerball_web_interface(PkgConfig::BULLET INCLUDES ${P}/include/bullet
  LIBS ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a)
towerball_web_interface(PkgConfig::SQLITE3 INCLUDES ${P}/include LIBS ${P}/lib/libsqlite3.a)

# The fonts the game reads from Debian's font folders, at the same paths in the page's files.
set(TOWERBALL_WEB_FONTS
  /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
  /usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

# Links the game into build-web/site: the page, the game's .js and .wasm, and its packed files.
function(towerball_web_site target)
  set(site ${CMAKE_BINARY_DIR}/site)
  file(MAKE_DIRECTORY ${site})
  set(packed "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  foreach(font ${TOWERBALL_WEB_FONTS})
    list(APPEND packed "SHELL:--preload-file ${font}@${font}")
  endforeach()
  target_link_options(${target} PRIVATE
    ${packed}
    "SHELL:--exclude-file *.md"
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sMODULARIZE=0
    -lidbfs.js -sFORCE_FILESYSTEM=1
    # SDL's audio calls these from its JavaScript; nothing else would pull them in.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-functions.json"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','ENV']")
  # The content is packed at link time: a changed content file links the site again.
  file(GLOB_RECURSE packed_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site}
                                             LINK_DEPENDS "${packed_content}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DSITE=${site} -DPREFIX=${TOWERBALL_WEB_PREFIX}
            -P ${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake
    VERBATIM)
endfunction()
