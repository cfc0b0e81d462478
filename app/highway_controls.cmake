# The session's bottom bar and its playback controls with the tempo sheet,
# part of kadenzo_app_highway. The bar opens the device connection flow of
# the launch steps.
target_sources(kadenzo_app_highway PRIVATE
    widgets/highway/session_app_models.cpp
    widgets/highway/session_app_models.h
    widgets/play_along/settings/metronome_settings_widget.cpp
    widgets/play_along/settings/metronome_settings_widget.h
    widgets/play_along/settings/playback_controls.cpp
    widgets/play_along/settings/playback_controls.h
)
target_link_libraries(kadenzo_app_highway PUBLIC kadenzo_app_launch)
