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

# The display wake lock: the handler on an interface, the session bus's
# screen-saver service behind it.
find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
add_library(kadenzo_app_wake_lock STATIC
    services/wake_lock/screen_saver_wake_lock.cpp
    services/wake_lock/wake_lock_handler.cpp
)
target_include_directories(kadenzo_app_wake_lock PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_wake_lock
    PUBLIC kadenzo_app_drum_kit Qt6::Core PRIVATE Qt6::DBus kadenzo_warnings)
