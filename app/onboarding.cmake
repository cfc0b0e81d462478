# The first-run guide: its screens and their shared parts, part of the shell
# (QtWidgets); the instruction videos play through Qt Multimedia.
find_package(Qt6 6.4 REQUIRED COMPONENTS Multimedia)
target_sources(kadenzo_app_shell PRIVATE
    screens/onboarding/connect_device_screen.cpp
    screens/onboarding/connect_device_widget.cpp
    screens/onboarding/device_selection_item.cpp
    screens/onboarding/device_selection_widget.cpp
    screens/onboarding/explore_courses_screen.cpp
    screens/onboarding/finger_drumming_screen.cpp
    screens/onboarding/guide_step_screen.cpp
    screens/onboarding/headphones_screen.cpp
    screens/onboarding/how_to_finger_drum_screen.cpp
    screens/onboarding/intro_screen.cpp
    screens/onboarding/onboarding_flow.cpp
    screens/onboarding/onboarding_page.cpp
    screens/onboarding/onboarding_picture.cpp
    screens/onboarding/onboarding_routes.cpp
    screens/onboarding/onboarding_screen.cpp
    screens/onboarding/onboarding_sheet_widget.cpp
    screens/onboarding/onboarding_video_view.cpp
    screens/onboarding/connect_device_screen.h
    screens/onboarding/connect_device_widget.h
    screens/onboarding/device_selection_item.h
    screens/onboarding/device_selection_widget.h
    screens/onboarding/explore_courses_screen.h
    screens/onboarding/finger_drumming_screen.h
    screens/onboarding/guide_step_screen.h
    screens/onboarding/headphones_screen.h
    screens/onboarding/how_to_finger_drum_screen.h
    screens/onboarding/intro_screen.h
    screens/onboarding/onboarding_page.h
    screens/onboarding/onboarding_picture.h
    screens/onboarding/onboarding_screen.h
    screens/onboarding/onboarding_sheet_widget.h
    screens/onboarding/onboarding_video_view.h
)
# The guide's screens are built from the shared elements, which stand on
# the shell in turn: the two static libraries link each other.
target_link_libraries(kadenzo_app_shell PUBLIC Qt6::Multimedia kadenzo_app_shared_widgets)
