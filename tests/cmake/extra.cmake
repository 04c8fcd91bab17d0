# Extra test wiring, included after the per-folder test executables exist.

# The Linux settings stores are tested on real temporary folders.
if(TARGET test_platform AND TARGET vd_linux)
  target_link_libraries(test_platform PRIVATE vd_linux)
endif()

# The cape store tests check a written cape with an independent reader (python3's plistlib).
if(TARGET test_capes)
  target_compile_definitions(test_capes PRIVATE
    VD_CAPE_CHECK_SCRIPT="${CMAKE_SOURCE_DIR}/tests/capes/check_cape.py")
endif()
