# The game's install rules, laid out as a Debian game's: the program in a
# private folder (lib/games/zelvane/), its data tree under
# share/games/zelvane/, and a launcher in games/ that runs the program with
# --data naming the data folder (without it the game reads Data/ below the
# directory it starts in), leaving the player's current directory alone for
# the files named on the command line. The launcher finds both relative to
# itself, so an installed
# tree works wherever it is moved. Also the man pages, the menu entry, the
# hicolor icons (drawn by the data generator from the player's craft), the
# AppStream file and the level designers' zelvane-sheet and zelvane-check.

set(ZELVANE_INSTALL_GAMESDIR "games" CACHE STRING "Launcher folder, relative to the prefix")
set(ZELVANE_INSTALL_PROGRAMDIR "lib/games/zelvane" CACHE STRING
    "Folder of the game's program, relative to the prefix")
set(ZELVANE_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/games/zelvane" CACHE STRING
    "Folder that holds the game's Data/ tree, relative to the prefix")
foreach(_dir GAMESDIR PROGRAMDIR DATADIR)
  if(IS_ABSOLUTE "${ZELVANE_INSTALL_${_dir}}")
    message(FATAL_ERROR "ZELVANE_INSTALL_${_dir} must be relative: the installed tree is relocatable")
  endif()
endforeach()

set(_dist ${PROJECT_SOURCE_DIR}/dist)
file(RELATIVE_PATH ZELVANE_DATA_FROM_LAUNCHER /${ZELVANE_INSTALL_GAMESDIR} /${ZELVANE_INSTALL_DATADIR})
file(RELATIVE_PATH ZELVANE_PROGRAM_FROM_LAUNCHER /${ZELVANE_INSTALL_GAMESDIR}
     /${ZELVANE_INSTALL_PROGRAMDIR}/zelvane)
configure_file(${_dist}/zelvane.sh.in ${CMAKE_CURRENT_BINARY_DIR}/launcher/zelvane @ONLY)

install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/launcher/zelvane
        DESTINATION ${ZELVANE_INSTALL_GAMESDIR} COMPONENT game)
install(TARGETS zelvane RUNTIME DESTINATION ${ZELVANE_INSTALL_PROGRAMDIR} COMPONENT game)
install(TARGETS zelvane-sheet zelvane-check RUNTIME DESTINATION ${ZELVANE_INSTALL_GAMESDIR}
        COMPONENT game)
install(FILES ${_dist}/zelvane.6 ${_dist}/zelvane-sheet.6 ${_dist}/zelvane-check.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${_dist}/zelvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT game)
install(FILES ${_dist}/org.zelvane.Zelvane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT game)
get_target_property(_icons zelvane-icons ZELVANE_ICONS_DIR)
install(DIRECTORY ${_icons}/hicolor
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons COMPONENT game)

# The whole data tree, the generated pictures, sounds and music included
# (the build makes them before anything is installed); not the generator's
# half-written temporaries.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Data DESTINATION ${ZELVANE_INSTALL_DATADIR} COMPONENT data
        PATTERN ".tmp-*" EXCLUDE)
