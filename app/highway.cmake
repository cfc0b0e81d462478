# kadenzo_app_highway: the play-along session's views (the note highway with
# its painter, the drum icons, the left pane and its collapsed form, the
# sheet-music card) and the session driver that runs a loaded session
# frame by frame. QtWidgets.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)

add_library(kadenzo_app_highway STATIC
    screens/play_along/play_along_driver.cpp
    screens/play_along/play_along_widget.cpp
    screens/play_along/song_length_animation.cpp
    utils/frame_ticker.cpp
    utils/painters/highway_transform.cpp
    utils/painters/highway_warp.cpp
    utils/painters/note_gem_sprites.cpp
    utils/painters/note_highway_index.cpp
    utils/painters/note_highway_painter.cpp
    utils/painters/raster_runs.cpp
    widgets/highway/congrats_overlay.cpp
    widgets/highway/cover_art_image.cpp
    widgets/highway/dynamic_consistency_meter_widget.cpp
    widgets/highway/highway_bottom_widget.cpp
    widgets/highway/highway_left_cover_art.cpp
    widgets/highway/highway_left_info_column.cpp
    widgets/highway/highway_left_widget.cpp
    widgets/highway/highway_sidebar_widget.cpp
    widgets/highway/highway_stage.cpp
    widgets/highway/highway_tutorial_bubble.cpp
    widgets/highway/note_highway_drum_icons.cpp
    widgets/highway/note_highway_widget.cpp
    widgets/highway/score_item_widget.cpp
    widgets/highway/scoring_widget.cpp
    widgets/sheet_music/sheet_music_widget.cpp
)
set_target_properties(kadenzo_app_highway PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_highway PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_highway
    PUBLIC kadenzo_app_scrubbers kadenzo_app_play_along_views kadenzo_app_shared_widgets kadenzo_app_sheet_music kadenzo_app_play_along kadenzo_app_devices Qt6::Gui Qt6::Widgets
    PRIVATE kadenzo_warnings)
