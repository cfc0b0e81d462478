# Sources of kadenzo_app_core: the drum kit's state (kits, pieces, loading, playing
# switches, finger drumming and its keyboard layouts, sensor settings) and
# the stick hover. QtCore only, tested headless against the fake library and
# a temporary database.
target_sources(kadenzo_app_core PRIVATE
    models/classes/finger_drumming_keyboard.cpp
    models/classes/finger_drumming_layout.cpp
    models/state/drum_kit_model.cpp
    models/state/hover_model.cpp
    services/clock/timer_set.cpp
)
add_library(kadenzo_app_drum_kit ALIAS kadenzo_app_core)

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

# The kit piece pictures and the pad icons, drawn at build time.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)
add_executable(kadenzo_draw_drum_assets tools/draw_drum_assets.cpp tools/kit_stand_layout.cpp
    services/database/seed_data_kits.cpp services/database/seed_data_pads.cpp)
target_include_directories(kadenzo_draw_drum_assets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_draw_drum_assets PRIVATE Qt6::Gui kadenzo_warnings)
set(KADENZO_DRUM_ASSETS_STAMP ${CMAKE_CURRENT_BINARY_DIR}/drum_assets.stamp)
add_custom_command(OUTPUT ${KADENZO_DRUM_ASSETS_STAMP}
    COMMAND kadenzo_draw_drum_assets ${KADENZO_ASSETS_OUT}
    COMMAND ${CMAKE_COMMAND} -E touch ${KADENZO_DRUM_ASSETS_STAMP}
    DEPENDS kadenzo_draw_drum_assets
    COMMENT "Drawing the drum kit pictures" VERBATIM)
add_custom_target(kadenzo_drum_assets DEPENDS ${KADENZO_DRUM_ASSETS_STAMP})
add_dependencies(kadenzo_app_assets kadenzo_drum_assets)

# The kit view, the finger-drumming pads and the free-play screen: part of
# the shell (QtWidgets).
target_sources(kadenzo_app_shell PRIVATE
    screens/free_play/free_play_screen.cpp
    widgets/drum_kit/drum_kit_loading_widget.cpp
    widgets/drum_kit/drum_kit_widget.cpp
    widgets/drum_kit/finger_drum_pad_desktop.cpp
    widgets/drum_kit/stick_animation_widget.cpp
    widgets/hero_transition.cpp
    screens/free_play/free_play_screen.h
    widgets/drum_kit/drum_kit_loading_widget.h
    widgets/drum_kit/drum_kit_widget.h
    widgets/drum_kit/finger_drum_pad_desktop.h
    widgets/drum_kit/stick_animation_widget.h
    widgets/hero_transition.h
    widgets/scale_hero.h
)
target_link_libraries(kadenzo_app_shell PUBLIC kadenzo_app_wake_lock)
add_library(kadenzo_app_free_play ALIAS kadenzo_app_shell)
