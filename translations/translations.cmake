# The catalogues of the texts the user sees: translations/vavedozavedavi_<language>.ts, kept
# in the repository, compiled into build/translations/*.qm with lrelease at build time and
# installed under share/vavedozavedavi/translations. The build target "update_translations"
# runs lupdate over the sources to add new source texts to every catalogue (platform/translations.h
# says how texts are marked).
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(VD_LANGUAGES ar de es fr he ja ko pl pt_BR ru tr uk zh_CN zh_TW)
set(VD_TS_FILES)
foreach(language ${VD_LANGUAGES})
  list(APPEND VD_TS_FILES ${CMAKE_SOURCE_DIR}/translations/vavedozavedavi_${language}.ts)
endforeach()
set_source_files_properties(${VD_TS_FILES} PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/translations)

# Where the marked texts are: the program and its host code.
vd_glob(VD_TRANSLATED_SOURCES app/*.cpp app/*.h platform/*.cpp platform/*.h platform/*/*.cpp platform/*/*.h)
# lupdate takes the program's marks for its own translate() and QT_TRANSLATE_NOOP().
set(VD_LUPDATE_OPTIONS -tr-function-alias translate+=translated,translate+=translatedCount,QT_TRANSLATE_NOOP+=VD_UI_TEXT_NOOP
  -locations none -no-obsolete -silent)

qt_add_translations(VavedozaveDavi
  TS_FILES ${VD_TS_FILES}
  SOURCES ${VD_TRANSLATED_SOURCES}
  INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}
  LUPDATE_OPTIONS ${VD_LUPDATE_OPTIONS}
  LRELEASE_OPTIONS -silent
  QM_FILES_OUTPUT_VARIABLE VD_QM_FILES)
