# Extra test wiring, included after the per-folder test executables exist.

# The Linux settings stores are tested on real temporary folders.
if(TARGET test_platform AND TARGET vd_linux)
  target_link_libraries(test_platform PRIVATE vd_linux)
endif()
