# The Debian package `lumora`, made by CPack's DEB generator:
#   cmake --build build --target package     (or: cd build && cpack -G DEB)
# Everything the project installs goes in, under /usr. Runtime dependencies
# are computed from the shared libraries the programs link (dpkg-shlibdeps).
# No maintainer scripts: dpkg's triggers refresh the icon cache, the desktop
# database and the man page index.

# The project's version, and after it the git description where there is one:
# a commit after tag v1.0.0 gives 1.0.0+3.g4efece9, a tree without tags
# 1.0.0+g4efece9. Read at configure time.
set(LUMORA_PACKAGE_VERSION ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --long --match "v*"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE described ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE described_failed)
  if(NOT described_failed AND described MATCHES "-([0-9]+)-g([0-9a-f]+)$")
    if(NOT CMAKE_MATCH_1 STREQUAL "0")
      set(LUMORA_PACKAGE_VERSION "${PROJECT_VERSION}+${CMAKE_MATCH_1}.g${CMAKE_MATCH_2}")
    endif()
  else()
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE commit ERROR_QUIET
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(commit)
      set(LUMORA_PACKAGE_VERSION "${PROJECT_VERSION}+g${commit}")
    endif()
  endif()
endif()

# /usr/share/doc/lumora: the copyright file and the changelog, compressed
# reproducibly (no name, no time stamp) as Debian asks.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/lumora)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
find_program(LUMORA_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" ${LUMORA_GZIP}
          ${PROJECT_BINARY_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
  VERBATIM
  COMMENT "Compressing the package changelog")
add_custom_target(lumora_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumora.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME lumora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${LUMORA_PACKAGE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Lumora developers <lumora@lumora.github.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hide a watermark in an image and recover it")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION [[Lumora hides a watermark (a text file, a typed message or a small logo)
inside a BMP or PNG image or a JPEG photograph and recovers it again,
with a block-DCT method or an adaptive spatial method. It reports the PSNR
of the watermarked image, the bit error of a recovered watermark and the
processing time, decides whether a copy carries the watermark, and attacks
a watermarked image to test how well the mark survives.

The package holds the window program lumora (in Indonesian) and the
command-line tool lumora-cli for scripts.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lumora.github.io/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python package ships in the same package: it is a thin module over the
# same core as the programs, small, and a second package would only split
# one version into two. Its interpreter and NumPy are then dependencies; the
# Dask runner is optional.
if(LUMORA_BUILD_PYTHON)
  execute_process(COMMAND ${PYTHON_EXECUTABLE} -c "import sys; print(sys.version_info[0], sys.version_info[1])"
                  OUTPUT_VARIABLE lumora_python_version OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE " " ";" lumora_python_version "${lumora_python_version}")
  list(GET lumora_python_version 0 lumora_python_major)
  list(GET lumora_python_version 1 lumora_python_minor)
  math(EXPR lumora_python_next "${lumora_python_minor} + 1")
  # The compiled module is built for this one interpreter version.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3 (>= ${lumora_python_major}.${lumora_python_minor}), \
python3 (<< ${lumora_python_major}.${lumora_python_next}), python3-numpy")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-distributed")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Debian ships programs without their debugging symbols.
set(CPACK_STRIP_FILES ON)
include(CPack)
