# kadenzo_app_summary: the session summary screen and its result panels
# (timing, dynamic consistency, progress, sections, tension rods), which the
# statistics screens reuse, with their painters (QtWidgets).
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets)

add_library(kadenzo_app_summary STATIC
    screens/courses/highway_summary_screen.cpp
    utils/summary_format.cpp
    utils/painters/dynamic_consistency_painter.cpp
    utils/painters/summary_dynamic_consistency_painter.cpp
    utils/painters/summary_progress_graph_painter.cpp
    utils/painters/summary_timing_graph_painter.cpp
    widgets/courses/chapter_drum_head_widget.cpp
    widgets/play_along/summary/chapter_tension_rods_widget.cpp
    widgets/play_along/summary/dynamic_consistency_graph.cpp
    widgets/play_along/summary/dynamic_consistency_item.cpp
    widgets/play_along/summary/dynamic_consistency_summary_graph.cpp
    widgets/play_along/summary/dynamic_consistency_type_row.cpp
    widgets/play_along/summary/graph_reveal.cpp
    widgets/play_along/summary/summary_dynamic_consistency_widget.cpp
    widgets/play_along/summary/summary_legend_button.cpp
    widgets/play_along/summary/summary_panel.cpp
    widgets/play_along/summary/summary_progress_widget.cpp
    widgets/play_along/summary/summary_section_widget.cpp
    widgets/play_along/summary/summary_timing_widget.cpp
)
set_target_properties(kadenzo_app_summary PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_summary PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_summary
    PUBLIC kadenzo_app_scrubbers kadenzo_app_shared_widgets kadenzo_app_play_along kadenzo_app_core Qt6::Gui Qt6::Widgets
    PRIVATE kadenzo_warnings)
