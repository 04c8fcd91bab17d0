# The desktop's input-method frameworks and layout services are asked over D-Bus (Qt's module);
# moc makes the receivers of their signals.
if(TARGET vd_linux)
  find_package(Qt6 REQUIRED COMPONENTS DBus)
  target_link_libraries(vd_linux PUBLIC Qt6::DBus)
  set_target_properties(vd_linux PROPERTIES AUTOMOC ON)
endif()
# The KWin script's badge picture is handed over as a PNG.
if(TARGET vd_linux)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  target_link_libraries(vd_linux PRIVATE Qt6::Gui)
endif()
