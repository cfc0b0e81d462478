# kadenzo_app_scrubbers: the song scrubbers of a session and of its result
# (the thin track, the strip of sections, the grade bar) and the session's
# pause button (QtWidgets).
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets)

add_library(kadenzo_app_scrubbers STATIC
    utils/painters/top_scrubber_painter.cpp
    widgets/highway/pause_button.cpp
    widgets/play_along/scrubber/big_scrubber_item.cpp
    widgets/play_along/scrubber/big_scrubber_shading.cpp
    widgets/play_along/scrubber/big_scrubber_text.cpp
    widgets/play_along/scrubber/big_scrubber_transition.cpp
    widgets/play_along/scrubber/big_scrubber_widget.cpp
    widgets/play_along/scrubber/small_scrubber_widget.cpp
    widgets/play_along/scrubber/song_scrubber_widget.cpp
    widgets/play_along/scrubber/summary_small_scrubber_widget.cpp
    widgets/play_along/scrubber/top_scrubber_widget.cpp
)
set_target_properties(kadenzo_app_scrubbers PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_scrubbers PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_scrubbers
    PUBLIC kadenzo_app_shared_widgets kadenzo_app_play_along kadenzo_app_core Qt6::Gui Qt6::Widgets
    PRIVATE kadenzo_warnings)
