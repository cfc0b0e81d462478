# The launch steps and the connection presenters, the survey, the review
# prompt, the tutorial popovers, the glossary player, the connection button
# and (in staff builds) the developer tools. The flows without a screen
# build into the shell's core (QtCore, tested headless); their views into
# kadenzo_app_launch (QtWidgets).
option(KADENZO_DEV_TOOLS "Build the developer tools page for the maker's staff" OFF)

target_sources(kadenzo_app_shell_core PRIVATE
    models/classes/survey_flow.cpp
    services/shell/dialog_services.cpp
    utils/tutorial_placement.cpp
)

add_library(kadenzo_app_launch STATIC
    screens/dialogs/connection_issues_dialog.cpp
    screens/dialogs/review_dialog.cpp
    screens/dialogs/survey_dialog.cpp
    screens/dialogs/survey_page_parts.cpp
    utils/navigation/app_launch_dialogs.cpp
    utils/navigation/connection_screen_presenter.cpp
    utils/navigation/launch_hooks.cpp
    widgets/connection/connection_button_widget.cpp
    widgets/survey/survey_checkbox_option.cpp
    widgets/survey/survey_progress_widget.cpp
    widgets/survey/survey_radio_option.cpp
    widgets/tooltip/tooltip_player_dialog.cpp
    widgets/tutorial/bottom_tutorial_dialog.cpp
    widgets/tutorial/tutorial_bubble.cpp
    widgets/tutorial/tutorial_dialogs.cpp
)
set_target_properties(kadenzo_app_launch PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_launch PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_launch
    PUBLIC kadenzo_app_shared_widgets kadenzo_app_shell Qt6::Gui Qt6::Widgets PRIVATE kadenzo_warnings)
# Staff builds only: the page exists only with the option on.
if(KADENZO_DEV_TOOLS)
    target_sources(kadenzo_app_launch PRIVATE screens/dev_tools/dev_tools_screen.cpp)
    target_compile_definitions(kadenzo_app_launch PUBLIC KADENZO_DEV_TOOLS=1)
endif()

# The review prompt's animation, drawn and encoded at build time.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)
add_executable(kadenzo_draw_review_animation tools/draw_review_animation.cpp)
target_link_libraries(kadenzo_draw_review_animation PRIVATE Qt6::Gui kadenzo_warnings)
set(KADENZO_REVIEW_ANIMATION ${KADENZO_ASSETS_OUT}/assets/images/general/brasko-smash.gif)
add_custom_command(OUTPUT ${KADENZO_REVIEW_ANIMATION}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KADENZO_ASSETS_OUT}/assets/images/general
    COMMAND kadenzo_draw_review_animation ${KADENZO_REVIEW_ANIMATION}
    DEPENDS kadenzo_draw_review_animation
    COMMENT "Drawing the review prompt's animation" VERBATIM)
add_custom_target(kadenzo_review_animation DEPENDS ${KADENZO_REVIEW_ANIMATION})
add_dependencies(kadenzo_app_assets kadenzo_review_animation)
