# Installation (GNU directories) and the Debian package built from it by CPack.
include(GNUInstallDirs)

set(VORTEX_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(VORTEX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vortexflow)

# The tools' manual pages, made from their --help-all and --version by help2man; in a UTF-8
# locale, since the help writes ranges with "…" and help2man would turn it into "???" otherwise.
find_program(HELP2MAN help2man REQUIRED)
set(roomflow-cli_summary "separated air flow in a room by the discrete vortex method")
set(shelterflow-cli_summary "air flow and dust in an aspiration shelter by the discrete vortex method")
foreach(tool roomflow-cli shelterflow-cli)
  set(page ${CMAKE_BINARY_DIR}/man/${tool}.1)
  add_custom_command(
    OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --help-option=--help-all
            --version-option=--version --section=1 --locale=C.UTF-8 "--name=${${tool}_summary}"
            --output=${page} $<TARGET_FILE:${tool}>
    COMMAND gzip -9 -n -f -k ${page}
    DEPENDS ${tool}
    COMMENT "Manual page of ${tool}"
    VERBATIM)
  add_custom_target(${tool}-man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

foreach(tool roomflow-cli shelterflow-cli)
  install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${VORTEX_PACKAGING_DIR}/completion/vortexflow-cli.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${tool})
endforeach()

if(VORTEX_BUILD_GUI)
  foreach(program roomflow shelterflow)
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${VORTEX_PACKAGING_DIR}/${program}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    configure_file(${VORTEX_PACKAGING_DIR}/${program}.metainfo.xml
                   ${CMAKE_BINARY_DIR}/packaging/org.vortexflow.${program}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/org.vortexflow.${program}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${VORTEX_PACKAGING_DIR}/icons/${program}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size 16 32 48 64 128 256)
      install(FILES ${VORTEX_PACKAGING_DIR}/icons/${size}x${size}/${program}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endforeach()
  install(FILES ${VORTEX_PACKAGING_DIR}/vortexflow-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vortexflow.xml)
endif()

install(FILES ${VORTEX_PACKAGING_DIR}/copyright DESTINATION ${VORTEX_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortexflow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The vortexflow developers")
set(CPACK_PACKAGE_CONTACT "The vortexflow developers <vortexflow@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "air flow in ventilation and aspiration enclosures by the discrete vortex method")
set(CPACK_PACKAGE_DESCRIPTION
    "Two desktop programs and their command-line tools for two-dimensional incompressible air\n"
    "flow by the discrete vortex method: roomflow (separated flow near a slot exhaust in a room:\n"
    "vortex structure, flow lines, mean velocity profiles, velocity pulsations) and shelterflow\n"
    "(air flow and dust transport in the aspiration shelter of a vibrating screen).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; the windows also need the toolkit's
# platform plugins, which no binary links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(VORTEX_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
