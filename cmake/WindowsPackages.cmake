# SPDX-License-Identifier: MIT
# The Windows packages, made by every build of the Windows programs in the build folder:
#   zelvik-<version>-windows-x64.zip   the three programs, README.txt and LICENSE.txt in a folder of
#                                      their own, to run from wherever it is unpacked
#   zelvik-<version>-setup.exe         the installer (data/windows/zelvik-setup.nsi.in; makensis,
#                                      from Debian's nsis)
# The version in their names and inside is the project's.
set(ZELVIK_PACKAGE zelvik-${PROJECT_VERSION}-windows-x64)
set(ZELVIK_ZIP ${CMAKE_BINARY_DIR}/${ZELVIK_PACKAGE}.zip)
set(ZELVIK_SETUP ${CMAKE_BINARY_DIR}/zelvik-${PROJECT_VERSION}-setup.exe)
set(ZELVIK_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(ZELVIK_README ${PROJECT_SOURCE_DIR}/README.md)
set(ZELVIK_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# The zip: its files' times are the release day's, so that the same sources give the same zip.
set(staging ${ZELVIK_PACKAGE_DIR}/${ZELVIK_PACKAGE})
add_custom_command(OUTPUT ${ZELVIK_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staging}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zelvik> $<TARGET_FILE:zelvik-scr> $<TARGET_FILE:zelvik-render>
    ${staging}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZELVIK_README} ${staging}/README.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${ZELVIK_LICENSE} ${staging}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZELVIK_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ZELVIK_ZIP} --format=zip "--mtime=${ZELVIK_RELEASE_DATE} 00:00:00 UTC"
    ${ZELVIK_PACKAGE}
  WORKING_DIRECTORY ${ZELVIK_PACKAGE_DIR}
  DEPENDS zelvik zelvik-scr zelvik-render ${ZELVIK_README} ${ZELVIK_LICENSE}
  COMMENT "Packing ${ZELVIK_PACKAGE}.zip" VERBATIM)
set(ZELVIK_PACKAGES ${ZELVIK_ZIP})

find_program(ZELVIK_MAKENSIS makensis)
if(ZELVIK_MAKENSIS)
  set(ZELVIK_EXE $<TARGET_FILE:zelvik>)
  set(ZELVIK_SCR $<TARGET_FILE:zelvik-scr>)
  set(ZELVIK_RENDER_EXE $<TARGET_FILE:zelvik-render>)
  set(ZELVIK_ICON ${PROJECT_SOURCE_DIR}/data/icons/zelvik.ico)
  set(ZELVIK_HOMEPAGE ${CPACK_DEBIAN_PACKAGE_HOMEPAGE})
  set(ZELVIK_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/zelvik-setup.nsi.in ${ZELVIK_PACKAGE_DIR}/zelvik-setup.nsi.in
    @ONLY)
  file(GENERATE OUTPUT ${ZELVIK_PACKAGE_DIR}/zelvik-setup.nsi INPUT ${ZELVIK_PACKAGE_DIR}/zelvik-setup.nsi.in)
  add_custom_command(OUTPUT ${ZELVIK_SETUP}
    COMMAND ${ZELVIK_MAKENSIS} -V2 -INPUTCHARSET UTF8 ${ZELVIK_PACKAGE_DIR}/zelvik-setup.nsi
    DEPENDS zelvik zelvik-scr zelvik-render ${ZELVIK_PACKAGE_DIR}/zelvik-setup.nsi ${ZELVIK_README}
      ${ZELVIK_LICENSE} ${ZELVIK_ICON}
    COMMENT "Making zelvik-${PROJECT_VERSION}-setup.exe" VERBATIM)
  list(APPEND ZELVIK_PACKAGES ${ZELVIK_SETUP})
else()
  message(WARNING "makensis (Debian's nsis) not found: no installer")
endif()
add_custom_target(zelvik-windows-packages ALL DEPENDS ${ZELVIK_PACKAGES})
