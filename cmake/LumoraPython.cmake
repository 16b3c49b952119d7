# lumora_find_python(<found-var>)
# Looks for what the Python package needs: pybind11's CMake package and an
# interpreter whose NumPy imports. The first python3 on the PATH may be a
# private interpreter without NumPy (a version manager's shim), so the
# system's /usr/bin/python3 is tried after it. Sets <found-var> in the caller's
# scope and, when found, PYTHON_EXECUTABLE for pybind11.
function(lumora_find_python found_var)
  set(${found_var} OFF PARENT_SCOPE)
  set(candidates)
  if(PYTHON_EXECUTABLE)
    list(APPEND candidates ${PYTHON_EXECUTABLE})
  else()
    find_program(LUMORA_PATH_PYTHON python3)
    foreach(candidate ${LUMORA_PATH_PYTHON} /usr/bin/python3)
      if(EXISTS ${candidate})
        list(APPEND candidates ${candidate})
      endif()
    endforeach()
  endif()
  foreach(candidate ${candidates})
    execute_process(COMMAND ${candidate} -c "import numpy" RESULT_VARIABLE numpy_missing
                    OUTPUT_QUIET ERROR_QUIET)
    if(numpy_missing EQUAL 0)
      set(PYTHON_EXECUTABLE ${candidate} CACHE FILEPATH "Python interpreter of the lumora package" FORCE)
      find_package(pybind11 CONFIG QUIET)
      if(pybind11_FOUND)
        set(${found_var} ON PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
endfunction()
