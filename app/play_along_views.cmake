# kadenzo_app_play_along_views: the play-along session's views on QtWidgets:
# the sheet-music card, the tutorial bubble over the highway, the countdown
# dial and the stick animation over the kit.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)

add_library(kadenzo_app_play_along_views STATIC
    utils/painters/countdown_circle_painter.cpp
    utils/painters/highway_bubble_painter.cpp
    widgets/play_along/highway_tutorial_bubble_layout.cpp
    widgets/play_along/highway_tutorial_bubble_widget.cpp
)
set_target_properties(kadenzo_app_play_along_views PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_play_along_views PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_play_along_views
    PUBLIC kadenzo_app_sheet_music kadenzo_app_shared_widgets kadenzo_app_shell Qt6::Gui Qt6::Widgets
    PRIVATE kadenzo_warnings)

# The value animation on the injected clock serves the kit's stick
# animation too, which is part of the shell.
target_sources(kadenzo_app_shell PRIVATE
    widgets/play_along/clock_animation.cpp
    widgets/play_along/clock_animation.h
)
