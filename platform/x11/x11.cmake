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
