# Cross-building the static Linux program for 64-bit ARM with Debian's cross compiler
# (g++-aarch64-linux-gnu):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# Where qemu-user is installed the unit tests are built too, with the cross compiler, and
# ctest runs them under it; otherwise they are left out.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# C too: GoogleTest's own project enables it.
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(INDEXPREP_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(INDEXPREP_QEMU_AARCH64)
  # The library path serves the dynamic builds; the static program needs none.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${INDEXPREP_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
endif()
