# What `cmake --install BUILD --prefix P` puts where (GNUInstallDirs):
#   bin/                       catdash, catdash-save, catdash-cloud-admin
#   share/catdash/             the content and the synthesised sounds (found by the binary
#                              relative to itself, see Resources::InstalledContentDir)
#   share/applications/        the desktop entry
#   share/metainfo/            the AppStream metainfo
#   share/icons/hicolor/       the icon, scalable and as PNG in several sizes
#   share/man/man6, man1       a man page per binary, made from its --help
#   share/doc/catdash/         the licences and the screenshots the metainfo shows
set(CATDASH_APP_ID org.catdash.Catdash)
set(CATDASH_HOMEPAGE_URL "https://catdash.example.org" CACHE STRING "The game's home page (AppStream)")
set(CATDASH_SCREENSHOT_URL "${CATDASH_HOMEPAGE_URL}/screenshots" CACHE STRING
    "Where the screenshots in share/doc/catdash/screenshots are published (AppStream)")
set(CATDASH_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
set(CATDASH_ICON_SVG ${CMAKE_SOURCE_DIR}/content/Icons/catdash.svg)
set(CATDASH_ICON_SIZES 16 24 32 48 64 128 256 512)

foreach(tool catdash catdash-save catdash-cloud-admin)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The sound sources and the art notes are for developers; the game loads the rest.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/catdash
        PATTERN "*.synth" EXCLUDE PATTERN "*.md" EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/catdash)

install(FILES ${CATDASH_DIST_DIR}/${CATDASH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CATDASH_DIST_DIR}/${CATDASH_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${CATDASH_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${CATDASH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CATDASH_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${CATDASH_APP_ID}.svg)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/content/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE-content)

if(NOT CATDASH_DESKTOP_FILES)
  return()
endif()

# The icon in the sizes desktops ask for, rendered from the game's own SVG.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_outputs "")
foreach(size ${CATDASH_ICON_SIZES})
  set(folder ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
  set(output ${folder}/${CATDASH_APP_ID}.png)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${output} ${CATDASH_ICON_SVG}
    DEPENDS ${CATDASH_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND icon_outputs ${output})
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${icon_outputs})
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# A man page per binary from its --help. help2man runs the program by its bare name so
# the page shows "catdash", not the build folder.
find_program(HELP2MAN help2man REQUIRED)
set(man_outputs "")
foreach(entry "catdash|6|a cat runs, you jump, crouch, hide and attack"
              "catdash-save|1|inspect, check and write Catdash save files"
              "catdash-cloud-admin|1|provision the Catdash cloud store on PostgreSQL")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 tool)
  list(GET entry 1 section)
  list(GET entry 2 summary)
  if(NOT TARGET ${tool})
    continue()
  endif()
  set(output ${CMAKE_BINARY_DIR}/man/man${section}/${tool}.${section})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man/man${section}
    COMMAND ${CMAKE_COMMAND} -E env "PATH=$<TARGET_FILE_DIR:${tool}>:$ENV{PATH}"
            ${HELP2MAN} --no-info --section=${section} --version-string=${PROJECT_VERSION}
            --name=${summary} --output=${output} ${tool}
    DEPENDS ${tool}
    COMMENT "Writing the man page of ${tool}"
    VERBATIM)
  list(APPEND man_outputs ${output})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_outputs})
install(DIRECTORY ${CMAKE_BINARY_DIR}/man/ DESTINATION ${CMAKE_INSTALL_MANDIR})

# The metainfo's screenshots, taken by the installed game itself.
install(CODE "
  set(shots \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/screenshots\")
  message(STATUS \"Taking screenshots: \${shots}\")
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/take-screenshots
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/catdash\" \"\${shots}\"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"the installed game could not take its screenshots\")
  endif()")

if(CATDASH_TESTS)
  add_test(NAME install.DesktopFilesAndTheInstalledGame
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-install ${CMAKE_BINARY_DIR})
  set_tests_properties(install.DesktopFilesAndTheInstalledGame PROPERTIES LABELS install TIMEOUT 300)
endif()
