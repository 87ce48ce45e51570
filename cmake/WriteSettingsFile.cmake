# Writes the values that only an installation sets into a machine-wide settings file, through
# orbiline-tool, so the file gets the program's own format and is replaced at once.
#
#   cmake -DTOOL=orbiline-tool -DSETTINGS_FILE=... -DORBILINE_PATH=... -DDOC_PATH=...
#         -DTEMPLATE_PATH=... -DDEFAULT_FILE=... -DPLUGIN_PATH=... -P WriteSettingsFile.cmake
#
# The install step include()s it with the same variables set. "PaintApp" is the first of GIMP,
# Krita and mtPaint on PATH, else empty.
foreach(variable TOOL SETTINGS_FILE ORBILINE_PATH DOC_PATH TEMPLATE_PATH DEFAULT_FILE PLUGIN_PATH)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "WriteSettingsFile.cmake needs ${variable}")
  endif()
endforeach()

cmake_policy(PUSH)
cmake_policy(SET CMP0109 NEW)  # a paint program must be executable, not just there
set(paint_app "")
string(REPLACE ":" ";" path_folders "$ENV{PATH}")
foreach(name gimp krita mtpaint)
  find_program(found_paint_app ${name} PATHS ${path_folders} NO_DEFAULT_PATH NO_CACHE)
  if(found_paint_app)
    set(paint_app "${found_paint_app}")
    break()
  endif()
endforeach()
cmake_policy(POP)

execute_process(
  COMMAND "${TOOL}" settings --file "${SETTINGS_FILE}"
          "OrbilinePath=${ORBILINE_PATH}" "DocPath=${DOC_PATH}" "TemplatePath=${TEMPLATE_PATH}"
          "DefaultFile=${DEFAULT_FILE}" "PaintApp=${paint_app}" "PluginPath=${PLUGIN_PATH}"
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The settings file ${SETTINGS_FILE} was not written:\n${errors}")
endif()
if(paint_app)
  message(STATUS "Settings: ${SETTINGS_FILE} (paint program ${paint_app})")
else()
  message(STATUS "Settings: ${SETTINGS_FILE} (no paint program found: set one in Preferences)")
endif()
