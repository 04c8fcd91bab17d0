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

# The tray menu's shortcuts are typed into an open menu with Qt's test helpers.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(TARGET test_platform)
  target_link_libraries(test_platform PRIVATE Qt6::Test Qt6::Widgets)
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

# The built program run as a whole (signals, a scripted simulated run, the detached relaunch
# under a pseudo-terminal): its own test executable, which needs the program built first.
if(TARGET VavedozaveDavi)
  file(GLOB VD_APP_EXECUTABLE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/app/executable/*.cpp)
  add_executable(test_app_executable ${VD_APP_EXECUTABLE_TESTS})
  target_link_libraries(test_app_executable PRIVATE GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_app_executable PRIVATE VD_APP_EXECUTABLE="$<TARGET_FILE:VavedozaveDavi>"
    VD_EXPECTED_VERSION="${PROJECT_VERSION}")
  add_dependencies(test_app_executable VavedozaveDavi)
  vd_warnings(test_app_executable)
  gtest_discover_tests(test_app_executable DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

# End-to-end checks under private virtual X servers: the X11 window server, and the built
# program itself run as a child process. One at a time: they start servers and programs and
# wait for what appears on screen.
if(TARGET vd_linux)
  vd_glob(tests_e2e tests/e2e/*.cpp)
  if(tests_e2e)
    add_executable(test_e2e ${tests_e2e})
    target_link_libraries(test_e2e PRIVATE vd_test_support vd_linux PkgConfig::X11LIBS)
    vd_warnings(test_e2e)
    add_dependencies(test_e2e VavedozaveDavi)
    target_compile_definitions(test_e2e PRIVATE VD_PROGRAM_PATH="$<TARGET_FILE:VavedozaveDavi>")
    # Desktop services that are not on the test machines (KDE's keyboard daemon, GNOME Shell's
    # name, a Fcitx5 that answers wrongly), stood in for on a private session bus.
    add_executable(desktop_service_standin ${CMAKE_SOURCE_DIR}/tests/fixtures/desktop_service_standin.cpp)
    target_link_libraries(desktop_service_standin PRIVATE Qt6::DBus)
    set_target_properties(desktop_service_standin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fixtures)
    vd_warnings(desktop_service_standin)
    add_dependencies(test_e2e desktop_service_standin)
    target_compile_definitions(test_e2e PRIVATE VD_SERVICE_STANDIN="$<TARGET_FILE:desktop_service_standin>")
    # The GNOME Shell companion's bus interface, stood in for on a private session bus.
    add_executable(gnome_shell_companion_standin ${CMAKE_SOURCE_DIR}/tests/fixtures/gnome_shell_companion_standin.cpp)
    target_link_libraries(gnome_shell_companion_standin PRIVATE Qt6::DBus Qt6::Gui PkgConfig::X11LIBS)
    set_target_properties(gnome_shell_companion_standin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fixtures)
    vd_warnings(gnome_shell_companion_standin)
    add_dependencies(test_e2e gnome_shell_companion_standin)
    target_compile_definitions(test_e2e PRIVATE
      VD_COMPANION_STANDIN="$<TARGET_FILE:gnome_shell_companion_standin>")
    # A Qt 6 Widgets application's cursors (line edit, link, splitter) as Qt loads them.
    add_executable(qt_widgets ${CMAKE_SOURCE_DIR}/tests/fixtures/qt_widgets.cpp)
    target_link_libraries(qt_widgets PRIVATE Qt6::Widgets)
    set_target_properties(qt_widgets PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fixtures)
    vd_warnings(qt_widgets)
    add_dependencies(test_e2e qt_widgets)
    target_compile_definitions(test_e2e PRIVATE VD_QT_WIDGETS="$<TARGET_FILE:qt_widgets>"
      VD_GTK3_WIDGETS="${CMAKE_SOURCE_DIR}/tests/fixtures/gtk3_widgets.py")
    gtest_discover_tests(test_e2e DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RUN_SERIAL TRUE)
  endif()
endif()

# The Debian package built from this build folder, unpacked into a fresh root and checked, and
# the installed program run on screen. One ctest entry, so that the package is built once per
# run; labelled "package", which the sanitizer runs leave out (they build no package: see
# data/install.cmake).
if(TARGET vd_linux AND VD_BUILD_PACKAGE)
  add_executable(test_package ${CMAKE_SOURCE_DIR}/tests/package/installed_package_test.cpp)
  target_link_libraries(test_package PRIVATE vd_test_support vd_linux PkgConfig::X11LIBS)
  vd_warnings(test_package)
  add_dependencies(test_package VavedozaveDavi vd_windowserver vd_icons vd_manual vd_changelog)
  target_compile_definitions(test_package PRIVATE VD_PROGRAM_PATH=::vd::test::installedProgramPath\(\)
    VD_BUILD_DIR="${CMAKE_BINARY_DIR}" VD_EXPECTED_VERSION="${PROJECT_VERSION}")
  add_test(NAME package COMMAND test_package)
  set_tests_properties(package PROPERTIES LABELS package RUN_SERIAL TRUE TIMEOUT 900
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

# The GNOME Shell companion on a headless GNOME Shell Wayland session that the test starts on
# private buses, with a GTK 3, a Qt 6 Wayland and an X11 window: one shell start for all its
# checks. It skips (77) only where gnome-shell is not installed. Run alone: it starts a desktop.
if(TARGET VavedozaveDavi)
  add_executable(qt_window ${CMAKE_SOURCE_DIR}/tests/fixtures/qt_window.cpp)
  target_link_libraries(qt_window PRIVATE Qt6::Widgets)
  set_target_properties(qt_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fixtures)
  vd_warnings(qt_window)
  # The distribution's interpreter, which has the GObject bindings (python3-gi).
  find_program(VD_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  add_test(NAME gnome_shell_companion
    COMMAND ${VD_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tests/gnome/companion_test.py
      --qt-window $<TARGET_FILE:qt_window> --extension ${CMAKE_SOURCE_DIR}/desktop/gnome-shell
      --program $<TARGET_FILE:VavedozaveDavi>)
  set_tests_properties(gnome_shell_companion PROPERTIES LABELS gnome RUN_SERIAL TRUE TIMEOUT 600
    SKIP_RETURN_CODE 77)
endif()

# The KWin script on a headless KWin Wayland session (Plasma 5.27) that the test starts on a
# private session bus, with the program itself, a GTK 3, a Qt 6 Wayland and an X11 window; KWin's
# fake input moves and clicks the pointer. It skips (77) only where kwin_wayland is not
# installed. Run alone: it starts a desktop.
find_package(PkgConfig QUIET)
pkg_check_modules(VD_WAYLAND_CLIENT QUIET IMPORTED_TARGET wayland-client)
find_program(VD_WAYLAND_SCANNER wayland-scanner)
find_file(VD_FAKE_INPUT_XML fake-input.xml PATHS /usr/share/plasma-wayland-protocols NO_DEFAULT_PATH)
if(TARGET VavedozaveDavi AND TARGET qt_window AND VD_WAYLAND_CLIENT_FOUND AND VD_WAYLAND_SCANNER
   AND VD_FAKE_INPUT_XML)
  set(vd_fake_input_dir ${CMAKE_BINARY_DIR}/fixtures/fake-input)
  add_custom_command(OUTPUT ${vd_fake_input_dir}/fake-input-client-protocol.h ${vd_fake_input_dir}/fake-input-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${vd_fake_input_dir}
    COMMAND ${VD_WAYLAND_SCANNER} client-header ${VD_FAKE_INPUT_XML} ${vd_fake_input_dir}/fake-input-client-protocol.h
    COMMAND ${VD_WAYLAND_SCANNER} private-code ${VD_FAKE_INPUT_XML} ${vd_fake_input_dir}/fake-input-protocol.c
    DEPENDS ${VD_FAKE_INPUT_XML})
  add_executable(kwin_fake_input ${CMAKE_SOURCE_DIR}/tests/fixtures/kwin_fake_input.cpp
    ${vd_fake_input_dir}/fake-input-protocol.c)
  target_include_directories(kwin_fake_input PRIVATE ${vd_fake_input_dir})
  target_link_libraries(kwin_fake_input PRIVATE PkgConfig::VD_WAYLAND_CLIENT)
  set_target_properties(kwin_fake_input PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fixtures)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/fixtures/kwin_fake_input.cpp PROPERTIES
    COMPILE_OPTIONS "-Wall;-Wextra;-Wpedantic;$<$<BOOL:${VD_WERROR}>:-Werror>")
  # (the generated protocol code is left to its own warnings)
  add_test(NAME kwin_script
    COMMAND ${VD_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tests/kde/kwin_script_test.py
      --qt-window $<TARGET_FILE:qt_window> --script ${CMAKE_SOURCE_DIR}/desktop/kwin-script
      --program $<TARGET_FILE:VavedozaveDavi> --fake-input $<TARGET_FILE:kwin_fake_input>)
  set_tests_properties(kwin_script PROPERTIES LABELS kde RUN_SERIAL TRUE TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()

# The translation catalogues against the sources, the desktop entry and the metainfo; and the
# catalogues as the program loads them (built by lrelease) in the platform tests.
if(TARGET VavedozaveDavi_lrelease)
  string(REPLACE ";" "\n" VD_TRANSLATED_SOURCE_LINES "${VD_TRANSLATED_SOURCES}")
  file(WRITE ${CMAKE_BINARY_DIR}/translations/sources.txt "${VD_TRANSLATED_SOURCE_LINES}\n")
  add_test(NAME TranslationCatalogues
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/translations/check_catalogues.py $<TARGET_FILE:Qt6::lupdate>
      ${CMAKE_BINARY_DIR}/translations/sources.txt ${CMAKE_SOURCE_DIR}/translations
      ${CMAKE_SOURCE_DIR}/data/com.vavedozavedavi.VavedozaveDavi.desktop
      ${CMAKE_SOURCE_DIR}/data/com.vavedozavedavi.VavedozaveDavi.metainfo.xml.in)
  if(TARGET test_platform)
    add_dependencies(test_platform VavedozaveDavi_lrelease)
    target_compile_definitions(test_platform PRIVATE VD_CATALOGUE_DIR="${CMAKE_BINARY_DIR}/translations")
  endif()
endif()
