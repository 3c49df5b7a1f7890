# The browser's build (emscripten's toolchain, configured by scripts/web):
# included by the top-level CMakeLists.txt before the modules, it stands in
# for what the native build finds on the machine, under the same target
# names, so that every module builds from its own CMakeLists.txt:
# - OpenGL::GL, OpenGL::GLU and GLUT::GLUT: emscripten's GL emulation and
#   GLUT, through the compatibility layer (compat.cpp, and gl_compat.h
#   included before every other source);
# - PkgConfig::OPENAL: emscripten's OpenAL;
# - PkgConfig::LIBTIFF, PkgConfig::LIBPNG, PkgConfig::SNDFILE: the libraries
#   platform/web/thirdparty.sh built for WebAssembly into WOB_WEB_PREFIX,
#   with their own dependencies (zlib, mpg123, LAME), statically.
# WOB_WEB_LINK_OPTIONS are the link options of a program of the page.
# Nothing of the tests, benchmarks, tools, examples or install rules.
set(WOB_TESTS OFF)
set(WOB_BENCH OFF)
set(WOB_INSTALL OFF)
set(WOB_FUZZ OFF)

set(_web ${CMAKE_CURRENT_LIST_DIR})
set(WOB_WEB_PREFIX "" CACHE PATH "The prefix of the libraries built for WebAssembly")
set(_stroke_font ${WOB_WEB_PREFIX}/share/freeglut/fg_stroke_roman.c)
if(NOT EXISTS ${_stroke_font})
  message(FATAL_ERROR "No ${_stroke_font}: WOB_WEB_PREFIX must be the libraries' prefix")
endif()

add_compile_options(-pthread)
add_link_options(-pthread)

# The compatibility layer: the one source that calls emulation's GL itself,
# GLUT's stroke font, which emscripten's GLUT lacks, and the desktop's
# random numbers.
add_library(wob_web_compat STATIC ${_web}/compat.cpp ${_stroke_font} ${_web}/desktop_random.cpp
                                  ${_web}/desktop_random_libc.cpp)
target_include_directories(wob_web_compat PRIVATE ${_web}/include ${_web}/freeglut
                                                  ${PROJECT_SOURCE_DIR})
set_source_files_properties(${_stroke_font} PROPERTIES COMPILE_OPTIONS -w)

# Every later source sees the layer's names for the GL calls and its
# freeglut header. long is 32 bits here: colour constants such as
# 0xFF0000FF keep their bits in a negative long, which every colour path
# reads through its low 32 bits (in a brace list, cast to long).
include_directories(BEFORE ${_web}/include)
add_compile_options(-include ${_web}/gl_compat.h)

function(_web_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()
_web_target(OpenGL::GL wob_web_compat -lGL)
_web_target(OpenGL::GLU)
_web_target(GLUT::GLUT wob_web_compat -lglut)
_web_target(PkgConfig::OPENAL -lopenal)

find_package(PkgConfig REQUIRED)
foreach(_lib LIBTIFF:libtiff-4 LIBPNG:libpng SNDFILE:sndfile)
  string(REPLACE ":" ";" _pair ${_lib})
  list(GET _pair 0 _prefix)
  list(GET _pair 1 _module)
  pkg_check_modules(WEB_${_prefix} REQUIRED ${_module})
  _web_target(PkgConfig::${_prefix} ${WEB_${_prefix}_STATIC_LDFLAGS})
  target_include_directories(PkgConfig::${_prefix} INTERFACE ${WEB_${_prefix}_STATIC_INCLUDE_DIRS})
endforeach()

set(WOB_WEB_LINK_OPTIONS
    -sLEGACY_GL_EMULATION=1
    -lidbfs.js
    -sFORCE_FILESYSTEM=1
    # The player thread, the media feeder and the sequencer's: workers made
    # before the page's first frame.
    -sPTHREAD_POOL_SIZE=8
    -sINITIAL_MEMORY=512MB
    -sERROR_ON_UNDEFINED_SYMBOLS=1)
