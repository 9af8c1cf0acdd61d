# zlib, which inflates the members of the zip archives BRML and RASX files are. Its static
# library is linked wherever the program is built, so that the Linux program stays one static
# file and indexprep.exe one file with no DLL beside it:
# - Linux: Debian's zlib1g-dev, /usr/lib/x86_64-linux-gnu/libz.a;
# - Windows (cmake/mingw-w64-x86_64.cmake): libz-mingw-w64-dev, under the toolchain's root
#   /usr/x86_64-w64-mingw32;
# - 64-bit ARM (cmake/aarch64-linux-gnu.cmake): the multiarch zlib1g-dev:arm64, which lies
#   outside the cross toolchain's root, in /usr/lib/aarch64-linux-gnu; its header is the
#   one /usr/include/zlib.h every architecture shares.
find_library(INDEXPREP_ZLIB_LIBRARY NAMES libz.a)
find_path(INDEXPREP_ZLIB_INCLUDE_DIR zlib.h)
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE AND NOT INDEXPREP_ZLIB_LIBRARY)
  find_library(INDEXPREP_ZLIB_LIBRARY NAMES libz.a PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endif()
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE AND NOT INDEXPREP_ZLIB_INCLUDE_DIR)
  # Only zlib's own headers from there: the host's other headers stay out of a cross build.
  find_path(INDEXPREP_ZLIB_HOST_INCLUDE_DIR zlib.h PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  if(INDEXPREP_ZLIB_HOST_INCLUDE_DIR)
    set(INDEXPREP_ZLIB_INCLUDE_DIR ${PROJECT_BINARY_DIR}/zlib-include)
    file(MAKE_DIRECTORY ${INDEXPREP_ZLIB_INCLUDE_DIR})
    file(COPY ${INDEXPREP_ZLIB_HOST_INCLUDE_DIR}/zlib.h ${INDEXPREP_ZLIB_HOST_INCLUDE_DIR}/zconf.h
         DESTINATION ${INDEXPREP_ZLIB_INCLUDE_DIR})
  endif()
endif()
# A build from the sources alone (the README's first command on a machine without zlib1g-dev)
# still makes the program: it then reads every format but the two zip archives, and says so.
# The test command installs zlib, so the tests, the packages and the release builds have it.
add_library(indexprep_zlib INTERFACE)
if(NOT INDEXPREP_ZLIB_LIBRARY OR NOT INDEXPREP_ZLIB_INCLUDE_DIR)
  message(WARNING "zlib's static library and header were not found (Debian's zlib1g-dev; "
                  "libz-mingw-w64-dev for the Windows build, zlib1g-dev:arm64 for the 64-bit "
                  "ARM build): this program will not read BRML and RASX files, and the tests "
                  "are not built")
  set(INDEXPREP_WITHOUT_ZLIB ON)
  target_compile_definitions(indexprep_zlib INTERFACE INDEXPREP_WITHOUT_ZLIB)
else()
  message(STATUS "zlib: ${INDEXPREP_ZLIB_LIBRARY}")
  target_link_libraries(indexprep_zlib INTERFACE ${INDEXPREP_ZLIB_LIBRARY})
  target_include_directories(indexprep_zlib INTERFACE ${INDEXPREP_ZLIB_INCLUDE_DIR})
endif()
