# lumora_find_opencv(<libs-var> <include-var> MODULES m1 m2 ...)
# Sets <libs-var> to the libraries of the named OpenCV modules and
# <include-var> to OpenCV's include folder, in the caller's scope.
#
# Debian ships each OpenCV module's headers and library in its own -dev
# package, but the CMake package file only with the all-modules libopencv-dev,
# so the modules are found directly when that file is absent.
function(lumora_find_opencv libs_var include_var)
  cmake_parse_arguments(CV "" "" "MODULES" ${ARGN})
  find_package(OpenCV 4 QUIET COMPONENTS ${CV_MODULES})
  if(OpenCV_FOUND)
    set(${libs_var} ${OpenCV_LIBS} PARENT_SCOPE)
    set(${include_var} ${OpenCV_INCLUDE_DIRS} PARENT_SCOPE)
    return()
  endif()
  find_path(LUMORA_OPENCV_INCLUDE opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
  set(libs)
  foreach(module ${CV_MODULES})
    find_library(LUMORA_OPENCV_${module} opencv_${module} REQUIRED)
    list(APPEND libs ${LUMORA_OPENCV_${module}})
  endforeach()
  set(${libs_var} ${libs} PARENT_SCOPE)
  set(${include_var} ${LUMORA_OPENCV_INCLUDE} PARENT_SCOPE)
endfunction()
