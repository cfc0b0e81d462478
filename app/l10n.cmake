# kadenzo_app_l10n: the text tables, generated at build time from the ARB
# catalogues in l10n/ (a key missing in a language or a placeholder mismatch
# fails the build). QtCore only.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core)

set(KADENZO_L10N_LANGUAGES de en es ja pt)
set(KADENZO_L10N_OUT ${CMAKE_CURRENT_BINARY_DIR}/l10n)
set(KADENZO_L10N_CATALOGUES)
set(KADENZO_L10N_SOURCES ${KADENZO_L10N_OUT}/app_localizations.h ${KADENZO_L10N_OUT}/app_localizations.cpp)
foreach(language ${KADENZO_L10N_LANGUAGES})
    list(APPEND KADENZO_L10N_CATALOGUES ${CMAKE_CURRENT_SOURCE_DIR}/l10n/app_${language}.arb)
    list(APPEND KADENZO_L10N_SOURCES ${KADENZO_L10N_OUT}/app_localizations_${language}.cpp)
endforeach()
add_custom_command(
    OUTPUT ${KADENZO_L10N_SOURCES}
    COMMAND kadenzo_gen_l10n ${CMAKE_CURRENT_SOURCE_DIR}/l10n ${KADENZO_L10N_OUT}
    DEPENDS kadenzo_gen_l10n ${KADENZO_L10N_CATALOGUES}
    COMMENT "Generating the text tables"
    VERBATIM)
add_library(kadenzo_app_l10n STATIC ${KADENZO_L10N_SOURCES})
target_include_directories(kadenzo_app_l10n PUBLIC ${KADENZO_L10N_OUT})
target_link_libraries(kadenzo_app_l10n PUBLIC Qt6::Core PRIVATE kadenzo_warnings)
