# The app's own visible pieces. `kadenzo_app_utils` holds what they show
# worked out without a display (texts, value mappings; QtCore only, tested
# headless).
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Test)

add_library(kadenzo_app_utils STATIC
    utils/audio_settings_labels.cpp
    utils/percent_format.cpp
    utils/step_slider_value.cpp
)
target_include_directories(kadenzo_app_utils PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_utils PUBLIC Qt6::Core PRIVATE kadenzo_warnings)

kadenzo_app_test(app_audio_labels_tests tests/utils/audio_labels_test.cpp)
target_link_libraries(app_audio_labels_tests PRIVATE kadenzo_app_utils)
