# Installation and the Debian package: the program in bin/, the window-server library in the
# program's private library folder (found through the program's run path, so no
# LD_LIBRARY_PATH is needed), the desktop entry, the icons drawn by the project's own marker
# drawing, the AppStream metainfo and the manual page.
#
#     cmake --build build && (cd build && cpack -G DEB)
#
# Off in the sanitizer builds (scripts/sanitize.sh): drawing the icons runs an instrumented
# tool at build time, and a package of instrumented binaries is of no use.
option(VD_BUILD_PACKAGE "Draw the icons and define the install rules and the Debian package" ON)
if(NOT VD_BUILD_PACKAGE)
  return()
endif()

include(GNUInstallDirs)

set(VD_APP_ID com.vavedozavedavi.VavedozaveDavi)
# A private library folder, under the multiarch folder where the system has one (Debian's
# /usr/lib/<triplet>/<package>; not one that ldconfig searches).
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(VD_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/VavedozaveDavi)
else()
  set(VD_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/VavedozaveDavi)
endif()

# The program finds the library next to it in the build folder, and under
# <prefix>/<libdir>/VavedozaveDavi once installed, wherever the prefix is.
file(RELATIVE_PATH VD_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${VD_PRIVATE_LIBDIR})
set_target_properties(VavedozaveDavi PROPERTIES INSTALL_RPATH "$ORIGIN/${VD_BIN_TO_LIB}")
install(TARGETS VavedozaveDavi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vd_windowserver LIBRARY DESTINATION ${VD_PRIVATE_LIBDIR} NAMELINK_SKIP)
# The cursor guardian, a private executable the program starts from its library folder.
if(TARGET VavedozaveDavi-cursor-guardian)
  set_target_properties(VavedozaveDavi-cursor-guardian PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS VavedozaveDavi-cursor-guardian RUNTIME DESTINATION ${VD_PRIVATE_LIBDIR})
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/linux/cursor_guardian_process.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS VD_GUARDIAN_DIR_FROM_BIN="${VD_BIN_TO_LIB}")
endif()

# Icons at the usual sizes, drawn at build time.
set(VD_ICON_SIZES 16 22 24 32 48 64 128 256)
set(VD_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(VD_ICON_FILES)
foreach(size ${VD_ICON_SIZES})
  list(APPEND VD_ICON_FILES ${VD_ICON_DIR}/${size}x${size}/apps/${VD_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${VD_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:app_icon> ${VD_ICON_DIR} ${VD_APP_ID}
  DEPENDS app_icon
  COMMENT "Drawing the program's icons")
add_custom_target(vd_icons ALL DEPENDS ${VD_ICON_FILES})
install(DIRECTORY ${VD_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The catalogues of the user's languages (translations/translations.cmake).
install(FILES ${VD_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/vavedozavedavi/translations)

# The desktop entry, metainfo and manual page (the last two carry the version).
install(FILES ${CMAKE_SOURCE_DIR}/data/${VD_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/data/${VD_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/data/${VD_APP_ID}.metainfo.xml
  @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/${VD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(${CMAKE_SOURCE_DIR}/data/VavedozaveDavi.1.in ${CMAKE_BINARY_DIR}/data/VavedozaveDavi.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/VavedozaveDavi.1.gz
  COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/data/VavedozaveDavi.1 > ${CMAKE_BINARY_DIR}/data/VavedozaveDavi.1.gz
  DEPENDS ${CMAKE_BINARY_DIR}/data/VavedozaveDavi.1)
add_custom_target(vd_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/data/VavedozaveDavi.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/data/VavedozaveDavi.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian's copyright and changelog files, which every package carries.
configure_file(${CMAKE_SOURCE_DIR}/data/copyright ${CMAKE_BINARY_DIR}/data/copyright COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/changelog.Debian.in ${CMAKE_BINARY_DIR}/data/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/changelog.Debian.gz
  COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/data/changelog.Debian > ${CMAKE_BINARY_DIR}/data/changelog.Debian.gz
  DEPENDS ${CMAKE_BINARY_DIR}/data/changelog.Debian)
add_custom_target(vd_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/data/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/data/copyright ${CMAKE_BINARY_DIR}/data/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vavedozavedavi)

# The GNOME Shell companion, for every user of the machine; `gnome-extensions enable
# vavedozavedavi@vavedozavedavi.com` turns it on (on Wayland from the next login after the
# first install). desktop/gnome-shell/install-for-user.sh installs it for one user instead.
install(FILES
  ${CMAKE_SOURCE_DIR}/desktop/gnome-shell/metadata.json
  ${CMAKE_SOURCE_DIR}/desktop/gnome-shell/extension.js
  ${CMAKE_SOURCE_DIR}/desktop/gnome-shell/__init__.js
  ${CMAKE_SOURCE_DIR}/desktop/gnome-shell/companion.js
  DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions/vavedozavedavi@vavedozavedavi.com)

# The KWin script, for every user of the machine (the entry for Plasma 5.27's script API by
# default; VD_KWIN_SCRIPT_API=6 for Plasma 6), turned on in System Settings > Window Management >
# KWin Scripts. install-for-user.sh installs and turns it on for one user instead, the entry for
# the running Plasma; it is installed with both entries under share/vavedozavedavi/kwin-script
# (the layout of desktop/kwin-script), where the program's message on a missing script names it.
set(VD_KWIN_SCRIPT_API 5 CACHE STRING "The KWin script API the package's script entry is for (5 or 6)")
install(FILES ${CMAKE_SOURCE_DIR}/desktop/kwin-script/plasma${VD_KWIN_SCRIPT_API}/metadata.json
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kwin/scripts/vavedozavedavi)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/kwin-script/plasma${VD_KWIN_SCRIPT_API}/contents/ui/main.qml
  ${CMAKE_SOURCE_DIR}/desktop/kwin-script/Badge.qml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kwin/scripts/vavedozavedavi/contents/ui)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/desktop/kwin-script/install-for-user.sh
  DESTINATION ${CMAKE_INSTALL_DATADIR}/vavedozavedavi/kwin-script)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/kwin-script/Badge.qml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/vavedozavedavi/kwin-script)
foreach(api 5 6)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/kwin-script/plasma${api}/metadata.json
    DESTINATION ${CMAKE_INSTALL_DATADIR}/vavedozavedavi/kwin-script/plasma${api})
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/kwin-script/plasma${api}/contents/ui/main.qml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/vavedozavedavi/kwin-script/plasma${api}/contents/ui)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vavedozavedavi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "The VavedozaveDavi developers")
set(CPACK_PACKAGE_CONTACT "The VavedozaveDavi developers <maintainers@vavedozavedavi.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show the keyboard input language on the mouse pointer")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A tray utility for X11 desktops and GNOME on Wayland that shows the
 language being typed in on the mouse pointer itself: a small badge beside
 the desktop's own arrow, I-beam and hand cursors, in every application of
 the session. On GNOME's Wayland session a GNOME Shell extension that comes
 with it draws the pointer. Quitting it, or any termination, puts the
 desktop's own cursors back.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vavedozavedavi.example.org/")
# The shared libraries the program and its library link against, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
# The language names are read from iso-codes at run time; the badge text needs fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "iso-codes")
# Qt's own catalogues translate the buttons of its standard dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

