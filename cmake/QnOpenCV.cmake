# Debian's OpenCV module packages ship headers and libraries but no CMake
# package: imported targets OpenCV::<module> for the modules in use.
find_path(QN_OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(module core imgproc)
  find_library(QN_OPENCV_${module}_LIBRARY opencv_${module})
  if(QN_OPENCV_${module}_LIBRARY AND NOT TARGET OpenCV::${module})
    add_library(OpenCV::${module} UNKNOWN IMPORTED)
    set_target_properties(OpenCV::${module} PROPERTIES
      IMPORTED_LOCATION ${QN_OPENCV_${module}_LIBRARY}
      INTERFACE_INCLUDE_DIRECTORIES ${QN_OPENCV_INCLUDE_DIR})
  endif()
endforeach()
