# kadenzo_app_play_along_screen: the full-window screen of a running
# play-along session (left pane, tinted play area, score overlay, first-run
# and tutorial popovers, the move to the summary). QtWidgets.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)

add_library(kadenzo_app_play_along_screen STATIC
    screens/play_along/play_along_background_transformer.cpp
    screens/play_along/play_along_screen.cpp
    widgets/highway/play_along_score_overlay.cpp
)
set_target_properties(kadenzo_app_play_along_screen PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_play_along_screen PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_play_along_screen
    PUBLIC kadenzo_app_highway kadenzo_app_summary kadenzo_app_launch Qt6::Gui Qt6::Widgets
    PRIVATE kadenzo_warnings)
target_link_libraries(kadenzo_app_module PRIVATE kadenzo_app_play_along_screen)
