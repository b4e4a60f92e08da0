# The layering check, run as a test: cmake -DSOURCE_DIR=<src> -P CheckLayering.cmake
#
# Every #include "folder/..." of a source folder must name a folder below it in the one-way
# order common <- dsp <- files <- gui <- pages <- app (plot <- gui, and plot stands on nothing
# of ours), and common, dsp and files include no Qt header at all: they are built and tested
# without Qt, and the numbers and files they hold must not depend on a GUI toolkit. Fails with
# one line per offending include.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayering.cmake needs -DSOURCE_DIR=<the src folder>")
endif()

set(allowed_common common)
set(allowed_dsp common dsp)
set(allowed_files common dsp files)
set(allowed_plot plot)
set(allowed_gui common dsp files plot gui)
set(allowed_pages common dsp files plot gui pages)
set(allowed_app common dsp files plot gui pages app)
set(qt_free common dsp files)

set(violations "")
set(checked 0)
foreach(folder common dsp files plot gui pages app)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.hpp" "${SOURCE_DIR}/${folder}/*.cpp"
       "${SOURCE_DIR}/${folder}/*.h")
  foreach(source ${sources})
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
      if(folder IN_LIST qt_free)
        # Qt's headers: QtCore/..., QString, qglobal.h and the like.
        if(header MATCHES "^(Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*$|q[a-z]+\\.h$)")
          string(APPEND violations "${shown}: includes the Qt header <${header}>\n")
        endif()
      endif()
      if(header MATCHES "^([a-z]+)/")
        set(target "${CMAKE_MATCH_1}")
        if(target MATCHES "^(common|dsp|files|plot|gui|pages|app)$"
           AND NOT target IN_LIST allowed_${folder})
          string(APPEND violations "${shown}: ${folder} may not include ${header}\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "No source file under ${SOURCE_DIR}: nothing was checked")
endif()
if(violations)
  message(FATAL_ERROR "Layering broken:\n${violations}")
endif()
message(STATUS "Layering holds in the ${checked} files under ${SOURCE_DIR}")
