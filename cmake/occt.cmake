# Open CASCADE, the reference of the geometry tests and benchmarks, as one
# interface target: its headers as system headers and the toolkits they use.
if(NOT TARGET gcv_occt)
  find_path(GCV_OCCT_INCLUDE_DIR Standard.hxx PATH_SUFFIXES opencascade REQUIRED)
  add_library(gcv_occt INTERFACE)
  target_include_directories(gcv_occt SYSTEM INTERFACE ${GCV_OCCT_INCLUDE_DIR})
  foreach(toolkit TKernel TKMath TKG2d TKG3d TKGeomBase)
    find_library(GCV_OCCT_${toolkit} ${toolkit} REQUIRED)
    target_link_libraries(gcv_occt INTERFACE ${GCV_OCCT_${toolkit}})
  endforeach()
endif()
