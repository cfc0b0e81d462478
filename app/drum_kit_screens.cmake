# The kit choice screen (the first tab) and the kit settings pages
# (QtWidgets, on the shared widgets), and the kit pictures of its tiles.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets)
add_library(kadenzo_app_drum_kit_screens STATIC
    screens/drum_kit/drum_kit_grid_header.cpp
    screens/drum_kit/drum_kit_grid_item.cpp
    screens/drum_kit/drum_kit_grid_screen.cpp
    screens/drum_kit/drum_kit_settings_dialog.cpp
    screens/drum_kit/drum_kit_settings_screen.cpp
    screens/drum_kit/drum_kit_sliver_app_bar.cpp
    screens/drum_kit/drum_kit_tile.cpp
    screens/drum_kit/handedness_screen.cpp
    screens/drum_kit/handedness_widget.cpp
    screens/drum_kit/settings_card.cpp
    screens/drum_kit/twist_gesture_row.cpp
    screens/drum_kit/twist_gesture_screen.cpp
    widgets/profile_widget.cpp
)
set_target_properties(kadenzo_app_drum_kit_screens PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_drum_kit_screens PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_drum_kit_screens
    PUBLIC kadenzo_app_shared_widgets kadenzo_app_free_play kadenzo_app_shell Qt6::Gui Qt6::Widgets
    PRIVATE kadenzo_warnings)

# The tile pictures, put together from the piece pictures drawn before.
add_executable(kadenzo_draw_kit_tiles tools/draw_kit_tiles.cpp
    services/database/seed_data_kits.cpp services/database/seed_data_pads.cpp)
target_include_directories(kadenzo_draw_kit_tiles PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_draw_kit_tiles PRIVATE Qt6::Gui kadenzo_warnings)
set(KADENZO_KIT_TILES_STAMP ${CMAKE_CURRENT_BINARY_DIR}/kit_tiles.stamp)
add_custom_command(OUTPUT ${KADENZO_KIT_TILES_STAMP}
    COMMAND kadenzo_draw_kit_tiles ${KADENZO_ASSETS_OUT}
    COMMAND ${CMAKE_COMMAND} -E touch ${KADENZO_KIT_TILES_STAMP}
    DEPENDS kadenzo_draw_kit_tiles ${KADENZO_DRUM_ASSETS_STAMP}
    COMMENT "Drawing the kit tile pictures" VERBATIM)
add_custom_target(kadenzo_kit_tiles DEPENDS ${KADENZO_KIT_TILES_STAMP})
add_dependencies(kadenzo_kit_tiles kadenzo_drum_assets)
add_dependencies(kadenzo_app_assets kadenzo_kit_tiles)
