# WOB as a package. The four libraries get the names a program links,
# WOB::WOB, WOB::Bitmaps, WOB::Audio and WOB::Midi, both in this tree (for a
# project that adds it with add_subdirectory) and installed: the headers under
# include/WOB/, the static libraries together with the internal ones they
# stand on (the platform layers), a CMake package made with
# CMakePackageConfigHelpers and a pkg-config file per library, and the tool
# wobmidi-play.
#
# Static libraries only: WOB keeps its state in globals and its C++ interface
# has no ABI discipline yet, so a shared library with a SONAME would promise a
# stability the code does not keep. For the same reason the pkg-config files
# name the system libraries under Requires, not Requires.private: a static
# library's dependencies are needed by every link, and `pkg-config --static`
# is no way out on Debian, since it also asks for the private dependencies of
# those system libraries, whose -dev packages are not installed (libsndfile's
# -lmp3lame, for one).

include(CMakePackageConfigHelpers)

set(_wob_libraries WOB WOBBitmaps WOBAudio WOBMidi)
set(_wob_exported_names WOB Bitmaps Audio Midi)
# What the four stand on; installed and exported under their own names, not
# documented for programs.
set(_wob_internal wob_files wob_imagefile wob_media wob_al_device wob_sequencer)

# In this tree the headers are not in a folder WOB/: for <WOB/WOB.h> there,
# a folder of headers of one line each, which include the real ones.
set(_wob_forwarding ${PROJECT_BINARY_DIR}/wob-include)
foreach(_header WOB.h WOBBitmaps.h WOBAudio.h WOBMidi.h)
  file(CONFIGURE OUTPUT ${_wob_forwarding}/WOB/${_header}
       CONTENT "#include \"${PROJECT_SOURCE_DIR}/MacWOB/${_header}\"\n")
endforeach()

foreach(_lib _name IN ZIP_LISTS _wob_libraries _wob_exported_names)
  set_target_properties(${_lib} PROPERTIES EXPORT_NAME ${_name})
  add_library(WOB::${_name} ALIAS ${_lib})
  # Both <WOB.h> and <WOB/WOB.h> work for a program, in this tree (the
  # libraries' own folder gives the first) and installed.
  target_include_directories(${_lib} INTERFACE $<BUILD_INTERFACE:${_wob_forwarding}>
                                               $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
                                               $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/WOB>)
endforeach()

if(NOT WOB_INSTALL)
  return()
endif()

set(WOB_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/WOB)
install(TARGETS ${_wob_libraries} ${_wob_internal} EXPORT WOBTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
install(FILES ${PROJECT_SOURCE_DIR}/MacWOB/WOB.h ${PROJECT_SOURCE_DIR}/MacWOB/WOBBitmaps.h
              ${PROJECT_SOURCE_DIR}/MacWOB/WOBAudio.h ${PROJECT_SOURCE_DIR}/MacWOB/WOBMidi.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/WOB COMPONENT library)
install(EXPORT WOBTargets NAMESPACE WOB:: DESTINATION ${WOB_CMAKE_DIR} COMPONENT library)
install(FILES ${PROJECT_SOURCE_DIR}/doc/WOB.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
        COMPONENT library)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/WOBConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/WOBConfig.cmake
                              INSTALL_DESTINATION ${WOB_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/WOBConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/WOBConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/WOBConfigVersion.cmake
        DESTINATION ${WOB_CMAKE_DIR} COMPONENT library)
if(TARGET wob_wobmidi_play)
  install(TARGETS wob_wobmidi_play RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/wobmidi-play.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT library)
endif()

# pkg-config files. The prefix is found from the file's own place
# (${pcfiledir}), so that a prefix moved after installing (a DESTDIR tree
# used where it was staged, a copied folder) still gives the right paths; a
# library or include folder configured as an absolute path stays as it is.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(pc_prefix "${CMAKE_INSTALL_PREFIX}")
  set(pc_libdir "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH _pc_up /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" _pc_up "${_pc_up}")
  set(pc_prefix "\${pcfiledir}/${_pc_up}")
  set(pc_libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(pc_includedir "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()

# wob_pkg_config(FILE NAME DESCRIPTION REQUIRES LIBS)
function(wob_pkg_config file name description requires libs)
  set(pc_name "${name}")
  set(pc_description "${description}")
  set(pc_requires "${requires}")
  set(pc_libs "${libs}")
  set(stage ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/${file})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wob.pc.in ${stage} @ONLY)
  install(FILES ${stage} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT library)
endfunction()

wob_pkg_config(wob.pc WOB "2-D graphics in user coordinates over OpenGL and GLUT"
               "wobbitmaps, glut, gl, glu, x11" "-lWOB -pthread")
wob_pkg_config(wobbitmaps.pc WOBBitmaps "Image files (TIFF, PNG) drawn as OpenGL textures"
               "gl, libtiff-4, libpng" "-lWOBBitmaps -lwob_imagefile -lwob_files")
wob_pkg_config(wobaudio.pc WOBAudio "Sound playback with looping and fading for WOB"
               "wob, sndfile, openal" "-lWOBAudio -lwob_media -lwob_al_device -lwob_files -pthread")
wob_pkg_config(wobmidi.pc WOBMidi "Standard MIDI file playback through FluidSynth"
               "fluidsynth, openal" "-lWOBMidi -lwob_sequencer -lwob_al_device -lwob_files -fopenmp -pthread")
