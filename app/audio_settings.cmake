# The audio and volume settings pages (their info buttons open the shared
# tutorial popover; QtWidgets).
add_library(kadenzo_app_audio_settings STATIC
    screens/settings/audio_output_banner.cpp
    screens/settings/audio_settings_screen.cpp
    screens/settings/audio_settings_screen2.cpp
    screens/settings/audio_settings_screen3.cpp
    screens/settings/audio_settings_texts.cpp
    screens/settings/settings_page.cpp
    screens/settings/volume_settings_screen.cpp
    widgets/hero_flight.cpp
)
set_target_properties(kadenzo_app_audio_settings PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_audio_settings PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_audio_settings
    PUBLIC kadenzo_app_shared_widgets kadenzo_app_shell kadenzo_app_widgets Qt6::Gui Qt6::Widgets PRIVATE kadenzo_warnings)
