# kadenzo_app_sheet_music: the sheet-music page (its geometry, worked out
# without drawing, and the painter that draws it with QPainter) and the
# font of its time-signature digits. QtGui, no widgets.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui)

add_library(kadenzo_app_sheet_music STATIC
    utils/painters/sheet_music_item_index.cpp
    utils/painters/sheet_music_layout.cpp
    utils/painters/sheet_music_painter.cpp
    utils/painters/sheet_music_dynamics.cpp
    utils/painters/sheet_music_glyphs.cpp
    utils/painters/sheet_music_notes.cpp
    utils/painters/sheet_music_values.cpp
    utils/painters/sheet_music_view_layout.cpp
)
target_include_directories(kadenzo_app_sheet_music PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_sheet_music
    PUBLIC kadenzo_app_play_along kadenzo_app_utils Qt6::Core Qt6::Gui
    PRIVATE kadenzo_warnings)
# The score font and its licence, beside the program with the app's other
# fonts (made by tools/make-score-font.sh).
set(KADENZO_SCORE_FONT_DIR ${CMAKE_CURRENT_SOURCE_DIR}/assets/fonts)
set(KADENZO_SCORE_FONT_FILES)
foreach(name MScoreBC.otf LICENSE_MScoreBC.txt)
    add_custom_command(OUTPUT ${KADENZO_ASSETS_OUT}/fonts/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${KADENZO_SCORE_FONT_DIR}/${name} ${KADENZO_ASSETS_OUT}/fonts/${name}
        DEPENDS ${KADENZO_SCORE_FONT_DIR}/${name} VERBATIM)
    list(APPEND KADENZO_SCORE_FONT_FILES ${KADENZO_ASSETS_OUT}/fonts/${name})
endforeach()
add_custom_target(kadenzo_app_score_font DEPENDS ${KADENZO_SCORE_FONT_FILES})
add_dependencies(kadenzo_app_assets kadenzo_app_score_font)
