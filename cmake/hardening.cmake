# The Linux program as Debian's dpkg-buildflags would build it, and by default as one static
# file: glibc and libstdc++ linked in, so it runs on any x86-64 Linux from kernel 3.2 on (64-bit
# ARM from 3.7 on), whatever C library the system has. The sanitizer and fuzz builds stay
# dynamic and unhardened: AddressSanitizer cannot be linked statically, and its checks cover
# what hardening would.
option(INDEXPREP_STATIC "Link the Linux program statically, as a static PIE" ON)

if(WIN32 OR INDEXPREP_SANITIZE OR INDEXPREP_FUZZ)
  return()
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -fstack-clash-protection)
# Control-flow protection is the processor's own: landing pads (endbr64) on x86-64, branch
# targets and signed return addresses (BTI and PAC) on 64-bit ARM.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  add_compile_options(-mbranch-protection=standard)
else()
  add_compile_options(-fcf-protection)
endif()
# Fortify checks need the optimiser; without it the compiler warns of the definition.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro -Wl,-z,now)
# A build of the same sources in another directory gives the same bytes (and build ID).
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
# Each function and datum in a section of its own, and the sections nothing reaches left out of
# the program: the static program maps less at start, which a conversion's time is mostly.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)
