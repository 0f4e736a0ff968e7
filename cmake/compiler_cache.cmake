# Compiles through ccache when it is installed. Paths inside the source tree are hashed relative
# to it, so a second checkout (a work tree, a fresh clone for CI) reuses the objects of the first;
# the sloppiness lets precompiled headers and the __DATE__-free sources hit the cache as well.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
endif()
