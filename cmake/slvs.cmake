# SolveSpace's geometric constraint solver (Debian's libslvs1-dev): the
# sketcher of the NX Open layer solves sketches with it.  Only
# platform_nxopen links slvs_solver.
find_path(SLVS_INCLUDE_DIR slvs.h)
find_library(SLVS_LIBRARY slvs)
if(NOT SLVS_INCLUDE_DIR OR NOT SLVS_LIBRARY)
  message(FATAL_ERROR "SolveSpace's constraint solver (slvs.h, libslvs) not found: install the Debian package "
                      "libslvs1-dev (the NX Open layer's sketcher solves sketches with it)")
endif()
add_library(slvs_solver INTERFACE)
target_include_directories(slvs_solver SYSTEM INTERFACE ${SLVS_INCLUDE_DIR})
target_link_libraries(slvs_solver INTERFACE ${SLVS_LIBRARY})
