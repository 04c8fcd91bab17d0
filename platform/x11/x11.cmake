# The X11 adapters in vd_linux (display connection, XKB layouts, key and pointer history, named
# cursors) and the libraries they use. XTest gives synthetic pointer and key events.
if(TARGET vd_linux)
  pkg_check_modules(X11LIBS REQUIRED IMPORTED_TARGET x11 xfixes xcursor xrender xi xtst xkbcommon xkbregistry)
  target_link_libraries(vd_linux PRIVATE PkgConfig::X11LIBS)
endif()
# The X11 window server is a backend of the window-server library.
if(TARGET vd_linux)
  target_link_libraries(vd_linux PUBLIC vd_windowserver)
endif()
# The cursor guardian's process (x11_cursor_guardian.h): the X11 adapters only, no toolkit.
if(TARGET vd_linux)
  add_executable(VavedozaveDavi-cursor-guardian ${CMAKE_SOURCE_DIR}/platform/x11/cursor_guardian/main.cpp)
  target_link_libraries(VavedozaveDavi-cursor-guardian PRIVATE vd_linux)
  target_link_options(VavedozaveDavi-cursor-guardian PRIVATE "LINKER:--as-needed")
  vd_warnings(VavedozaveDavi-cursor-guardian)
endif()
