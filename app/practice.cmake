# kadenzo_app_practice: the practice screen where a chapter level's guided
# or free practice starts, with its option cards and guided path (QtWidgets).
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets)

add_library(kadenzo_app_practice STATIC
    screens/courses/practice_screen.cpp
    widgets/practice/guided_path_widget.cpp
    widgets/practice/practice_option_card.cpp
    widgets/practice/practice_skill_tags.cpp
    widgets/practice/practice_tempo_card.cpp
)
set_target_properties(kadenzo_app_practice PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_practice PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_practice
    PUBLIC kadenzo_app_shared_widgets kadenzo_app_play_along kadenzo_app_core Qt6::Gui Qt6::Widgets
    PRIVATE kadenzo_warnings)
