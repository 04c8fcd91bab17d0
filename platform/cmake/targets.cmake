# The window-server library: the cursor entry points under their window-server names, found by
# the program at run time through the default search handle. Only the C entry points and the
# few C++ helpers marked VD_CGS_EXPORT are exported; everything else (its own copy of the image
# type included) stays private to the library.
add_library(vd_windowserver SHARED
  ${CMAKE_SOURCE_DIR}/platform/cgs/entry_points.cpp
  ${CMAKE_SOURCE_DIR}/platform/cgs/objects.cpp
  ${CMAKE_SOURCE_DIR}/platform/cgs/symbol_resolver.cpp
  ${CMAKE_SOURCE_DIR}/platform/image.cpp)
set_target_properties(vd_windowserver PROPERTIES
  OUTPUT_NAME vdwindowserver
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(vd_windowserver PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vd_windowserver PRIVATE ${CMAKE_DL_LIBS})
vd_warnings(vd_windowserver)

# The engine uses the object functions directly; the simulated window server is a backend.
target_link_libraries(vd_core PUBLIC vd_windowserver)
target_link_libraries(vd_sim PUBLIC vd_windowserver)

# The executable is defined after this file is read: link it once it exists, and keep the
# library as a dependency even though no code names its entry points (they are looked up).
function(vd_link_windowserver_into_executable)
  target_link_options(VavedozaveDavi PRIVATE "LINKER:--no-as-needed")
  target_link_libraries(VavedozaveDavi PRIVATE vd_windowserver)
endfunction()
cmake_language(DEFER CALL vd_link_windowserver_into_executable)
