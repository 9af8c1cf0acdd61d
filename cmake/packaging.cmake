# What `cmake --install` puts in place and what `cpack` packs: the .deb and .tar.gz on Linux,
# the zip on Windows. Every file is made from the sources alone, so two builds of one commit
# give byte-identical packages (with SOURCE_DATE_EPOCH set, as tests/run_all.sh sets it).
include(GNUInstallDirs)
find_program(GZIP_PROGRAM gzip)
find_program(GROFF_PROGRAM groff)
# groff-base, which a fresh Debian has, is groff without its HTML device: the program alone
# does not say that the page can be made.
if(GROFF_PROGRAM)
  execute_process(COMMAND ${GROFF_PROGRAM} -Thtml INPUT_FILE /dev/null
                  RESULT_VARIABLE INDEXPREP_GROFF_HTML OUTPUT_QUIET ERROR_QUIET)
  if(NOT INDEXPREP_GROFF_HTML EQUAL 0)
    set(GROFF_PROGRAM GROFF_PROGRAM-NOTFOUND)
  endif()
endif()

set(INDEXPREP_GENERATED ${PROJECT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${INDEXPREP_GENERATED})

if(WIN32)
  # The zip holds indexprep.exe beside the README, the licence, the manual as a page to open
  # in a browser, and the example.
  install(TARGETS indexprep RUNTIME DESTINATION .)
  install(FILES README.md LICENSE examples/corundum.pks DESTINATION .)
  if(GROFF_PROGRAM)
    add_custom_command(
      OUTPUT ${INDEXPREP_GENERATED}/indexprep.html
      COMMAND ${GROFF_PROGRAM} -mandoc -Thtml -P-l -P-r ${PROJECT_SOURCE_DIR}/doc/indexprep.1
              > ${INDEXPREP_GENERATED}/indexprep.html
      DEPENDS doc/indexprep.1 VERBATIM)
    add_custom_target(manual_html ALL DEPENDS ${INDEXPREP_GENERATED}/indexprep.html)
    install(FILES ${INDEXPREP_GENERATED}/indexprep.html DESTINATION .)
  else()
    message(WARNING "groff with its HTML device (Debian's groff) is not installed: the zip goes "
                    "without the manual's HTML page")
  endif()
else()
  install(TARGETS indexprep RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Compressed with no name or time in the header, so that the bytes depend on the text alone.
  foreach(source doc/indexprep.1 doc/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(
      OUTPUT ${INDEXPREP_GENERATED}/${name}.gz
      COMMAND ${GZIP_PROGRAM} -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${INDEXPREP_GENERATED}/${name}.gz
      DEPENDS ${source} VERBATIM)
    list(APPEND INDEXPREP_COMPRESSED ${INDEXPREP_GENERATED}/${name}.gz)
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${INDEXPREP_COMPRESSED})
  install(FILES ${INDEXPREP_GENERATED}/indexprep.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${INDEXPREP_GENERATED}/changelog.gz README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES examples/corundum.pks DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  install(FILES doc/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME indexprep)
  # Where bash-completion looks for a command's completion when the command is first completed.
  install(FILES doc/indexprep.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME indexprep)
endif()

set(CPACK_PACKAGE_NAME indexprep)
set(CPACK_PACKAGE_VENDOR "indexprep")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "powder diffraction peak lists to TREOR, ITO and DICVOL input")
set(CPACK_PACKAGE_CONTACT "indexprep developers <indexprep@example.org>")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary in front as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "indexprep reads a powder diffraction peak list (one peak per text line,
numeric columns), sorts the peaks by 2-theta, corrects 2-theta for sample
displacement, scales the intensities and writes the input files of the
indexing programs TREOR, ITO and DICVOL in one short console dialogue.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
if(INDEXPREP_STATIC)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Owner root and modes as Debian wants them, whatever umask built the tree.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
else()
  set(CPACK_GENERATOR "DEB;TGZ")
  # The tarball says which processor it is for; the .deb says it in Debian's words, which
  # CPack would otherwise take from the building machine's dpkg.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    set(CPACK_SYSTEM_NAME Linux-aarch64)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  else()
    set(CPACK_SYSTEM_NAME Linux-x86_64)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  endif()
endif()
include(CPack)
