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
