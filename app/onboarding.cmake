# The first-run guide: its screens and their shared parts, part of the shell
# (QtWidgets); the instruction videos play through Qt Multimedia.
find_package(Qt6 6.4 REQUIRED COMPONENTS Multimedia)
# Where the guide's streamed how-to-play video is downloaded from, per backend
# environment; KADENZO_DOWNLOAD_BASE_URL in the environment overrides both.
set(KADENZO_DOWNLOAD_BASE_URL "https://downloads.kadenzo.com" CACHE STRING
    "Base address of the app's downloadable media")
set(KADENZO_STAGING_DOWNLOAD_BASE_URL "https://staging-downloads.kadenzo.com" CACHE STRING
    "Base address of the staging environment's downloadable media")
target_sources(kadenzo_app_shell PRIVATE
    screens/onboarding/avoid_hitting_screen.cpp
    screens/onboarding/connect_device_screen.cpp
    screens/onboarding/connect_device_widget.cpp
    screens/onboarding/device_selection_item.cpp
    screens/onboarding/device_selection_widget.cpp
    screens/onboarding/excessive_movement_screen.cpp
    screens/onboarding/explore_courses_screen.cpp
    screens/onboarding/finger_drumming_screen.cpp
    screens/onboarding/guide_step_screen.cpp
    screens/onboarding/headphones_screen.cpp
    screens/onboarding/how_to_finger_drum_screen.cpp
    screens/onboarding/how_to_play_screen.cpp
    screens/onboarding/intro_screen.cpp
    screens/onboarding/onboarding_flow.cpp
    screens/onboarding/onboarding_page.cpp
    screens/onboarding/onboarding_picture.cpp
    screens/onboarding/onboarding_routes.cpp
    screens/onboarding/onboarding_screen.cpp
    screens/onboarding/onboarding_sheet_widget.cpp
    screens/onboarding/onboarding_video_view.cpp
    screens/onboarding/technique_video_screen.cpp
    services/downloads/download_settings.cpp
    screens/onboarding/drum_kit_markers_view.cpp
    screens/onboarding/onboarding_help_button.cpp
    screens/onboarding/onboarding_play_drum_bottom.cpp
    screens/onboarding/onboarding_play_drum_screen.cpp
    screens/onboarding/onboarding_target_circles.cpp
    screens/onboarding/play_drum_kit_canvas.cpp
    screens/onboarding/play_drum_piece.cpp
    screens/onboarding/top_down_drum_item.cpp
    widgets/confetti/confetti_controller.cpp
    widgets/drum_kit_explanation/drum_kit_explanation_dialog.cpp
    widgets/drum_kit_explanation/drum_kit_explanation_item_type.cpp
    widgets/drum_kit_explanation/drum_kit_explanation_item_widget.cpp
    widgets/drum_kit_explanation/drum_kit_sample_player.cpp
    screens/onboarding/avoid_hitting_screen.h
    screens/onboarding/connect_device_screen.h
    screens/onboarding/connect_device_widget.h
    screens/onboarding/device_selection_item.h
    screens/onboarding/device_selection_widget.h
    screens/onboarding/excessive_movement_screen.h
    screens/onboarding/explore_courses_screen.h
    screens/onboarding/finger_drumming_screen.h
    screens/onboarding/guide_step_screen.h
    screens/onboarding/headphones_screen.h
    screens/onboarding/how_to_finger_drum_screen.h
    screens/onboarding/how_to_play_screen.h
    screens/onboarding/intro_screen.h
    screens/onboarding/onboarding_page.h
    screens/onboarding/onboarding_picture.h
    screens/onboarding/onboarding_screen.h
    screens/onboarding/onboarding_sheet_widget.h
    screens/onboarding/onboarding_video_view.h
    screens/onboarding/technique_video_screen.h
    services/downloads/download_settings.h
    screens/onboarding/drum_kit_markers_view.h
    screens/onboarding/onboarding_help_button.h
    screens/onboarding/onboarding_play_drum_bottom.h
    screens/onboarding/onboarding_play_drum_screen.h
    screens/onboarding/onboarding_target_circles.h
    screens/onboarding/play_drum_kit_canvas.h
    screens/onboarding/play_drum_piece.h
    screens/onboarding/top_down_drum_item.h
    widgets/confetti/confetti_controller.h
    widgets/drum_kit_explanation/drum_kit_explanation_dialog.h
    widgets/drum_kit_explanation/drum_kit_explanation_item_type.h
    widgets/drum_kit_explanation/drum_kit_explanation_item_widget.h
    widgets/drum_kit_explanation/drum_kit_sample_player.h
)
# The guide's screens are built from the shared elements, which stand on
# the shell in turn: the two static libraries link each other.
target_link_libraries(kadenzo_app_shell PUBLIC Qt6::Multimedia kadenzo_app_shared_widgets)
target_compile_definitions(kadenzo_app_shell PRIVATE
    KADENZO_DOWNLOAD_BASE_URL="${KADENZO_DOWNLOAD_BASE_URL}"
    KADENZO_STAGING_DOWNLOAD_BASE_URL="${KADENZO_STAGING_DOWNLOAD_BASE_URL}")
