# Extra test wiring, included after the per-folder test executables exist.

# The Linux settings stores are tested on real temporary folders, also under the
# Accessibility override.
if(TARGET vd_linux)
  foreach(t test_platform test_accessibility)
    if(TARGET ${t})
      target_link_libraries(${t} PRIVATE vd_linux)
    endif()
  endforeach()
endif()

# The cape store tests check a written cape with an independent reader (python3's plistlib).
if(TARGET test_capes)
  target_compile_definitions(test_capes PRIVATE
    VD_CAPE_CHECK_SCRIPT="${CMAKE_SOURCE_DIR}/tests/capes/check_cape.py")
endif()

# Look-alike window-server libraries for the cursor binding's lookup tests: each exports a
# chosen subset of the function names and is opened by path with dlopen.
foreach(fixture sls_only cgs_names)
  add_library(vd_fixture_${fixture} SHARED ${CMAKE_SOURCE_DIR}/tests/fixtures/${fixture}.c)
  set_target_properties(vd_fixture_${fixture} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fixtures)
  vd_warnings(vd_fixture_${fixture})
endforeach()
if(TARGET test_engine)
  add_dependencies(test_engine vd_fixture_sls_only vd_fixture_cgs_names)
  target_compile_definitions(test_engine PRIVATE
    VD_FIXTURE_SLS_ONLY="$<TARGET_FILE:vd_fixture_sls_only>"
    VD_FIXTURE_CGS_NAMES="$<TARGET_FILE:vd_fixture_cgs_names>")
endif()
