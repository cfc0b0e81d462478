# kadenzo_app_drum_kit: the drum kit's state (kits, pieces, loading, playing
# switches, finger drumming and its keyboard layouts, sensor settings) and
# the stick hover. QtCore only, tested headless against the fake library and
# a temporary database.
add_library(kadenzo_app_drum_kit STATIC
    models/classes/finger_drumming_keyboard.cpp
    models/classes/finger_drumming_layout.cpp
    models/state/drum_kit_model.cpp
    models/state/hover_model.cpp
    services/clock/timer_set.cpp
)
target_include_directories(kadenzo_app_drum_kit PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_drum_kit
    PUBLIC kadenzo_app_core kadenzo_app_bridge Qt6::Core
    PRIVATE kadenzo_warnings)
# The bridge hands its events to these models.
target_link_libraries(kadenzo_app_bridge PUBLIC kadenzo_app_drum_kit)
