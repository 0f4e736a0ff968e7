# Compiles through ccache when it is installed. Paths inside the source tree are hashed relative
# to it, so a second checkout (a work tree, a fresh clone for CI) reuses the objects of the
# first. ccache's checks of header times stay on: they keep a header edited during a build from
# being cached with an object made from its older text.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${CCACHE_PROGRAM})
endif()
