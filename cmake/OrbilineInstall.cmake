# What `cmake --install` puts in place beyond the programs: the editor, the manual, the plug-in
# folder and the machine-wide settings file that tells the editor where all of it is.

if(TARGET orbiline)
  install(TARGETS orbiline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(ORBILINE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/orbiline)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/manual/ DESTINATION ${ORBILINE_DOC_DIR})

set(ORBILINE_LIB_DIR ${CMAKE_INSTALL_LIBDIR}/orbiline)
install(DIRECTORY DESTINATION ${ORBILINE_LIB_DIR}/plug-ins)

# The editor looks for the machine-wide file in the first folder of XDG_CONFIG_DIRS, /etc/xdg
# unless told otherwise, so that is where it goes whatever the prefix. A relative folder counts
# from the prefix, for installations into a folder of one's own.
set(ORBILINE_SETTINGS_DIR /etc/xdg CACHE STRING
    "Folder of the machine-wide settings file (Kavrel/Orbiline.conf in it); relative: under the prefix")

# The values name the installed places (without DESTDIR); the file itself goes below DESTDIR.
# ORBILINE_SETTINGS_DIR may also be given to the install script itself
# (cmake -DORBILINE_SETTINGS_DIR=... -P BUILD/cmake_install.cmake).
install(CODE "
  if(NOT DEFINED ORBILINE_SETTINGS_DIR)
    set(ORBILINE_SETTINGS_DIR \"${ORBILINE_SETTINGS_DIR}\")
  endif()
  function(orbiline_installed_path variable folder)
    if(IS_ABSOLUTE \"\${folder}\")
      set(\${variable} \"\${folder}\" PARENT_SCOPE)
    else()
      set(\${variable} \"\${CMAKE_INSTALL_PREFIX}/\${folder}\" PARENT_SCOPE)
    endif()
  endfunction()
  orbiline_installed_path(ORBILINE_PATH \"${ORBILINE_LIB_DIR}\")
  orbiline_installed_path(doc_dir \"${ORBILINE_DOC_DIR}\")
  orbiline_installed_path(TEMPLATE_PATH \"${CMAKE_INSTALL_DATADIR}/orbiline/templates\")
  orbiline_installed_path(settings_dir \"\${ORBILINE_SETTINGS_DIR}\")
  set(DOC_PATH \"\${doc_dir}/\")
  set(DEFAULT_FILE \"\${TEMPLATE_PATH}/sampleft.tga\")
  set(PLUGIN_PATH \"\${ORBILINE_PATH}/plug-ins\")
  set(SETTINGS_FILE \"\$ENV{DESTDIR}\${settings_dir}/Kavrel/Orbiline.conf\")
  set(TOOL \"$<TARGET_FILE:orbiline-tool>\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/WriteSettingsFile.cmake\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${SETTINGS_FILE}\")
")
