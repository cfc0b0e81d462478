# kadenzo_app_play_along: the play-along engine's records and state (the
# session model with its song stream, tempo map, sections and bars; the
# courses state the session needs) and the asset image loader. QtCore plus
# QImage, no widgets: tested headless.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Concurrent Test)

add_library(kadenzo_app_play_along STATIC
    models/classes/midi.cpp
    models/classes/note_hit.cpp
    models/enums/play_along/play_along_enums.cpp
    models/state/course_model.cpp
    models/state/play_along_model.cpp
    models/state/play_along_model_sections.cpp
    models/state/play_along_model_tempo.cpp
    services/analytics/activity_tracking_handler.cpp
    services/analytics/usage_event_stand_in.cpp
    services/clock/system_clock.cpp
    services/localization/text_lookup.cpp
    utils/images/image_loader.cpp
)
target_include_directories(kadenzo_app_play_along PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_play_along
    PUBLIC kadenzo_app_bridge kadenzo_app_core Qt6::Core Qt6::Gui
    PRIVATE Qt6::Concurrent kadenzo_warnings)

# Tests: headless, the song streamed through the bridge's fake library.
set(KADENZO_PLAY_ALONG_TESTS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/play_along)
add_executable(app_play_along_tests
    ${KADENZO_PLAY_ALONG_TESTS_DIR}/manual_clock.cpp
    ${KADENZO_PLAY_ALONG_TESTS_DIR}/play_along_fixture.cpp
    ${KADENZO_PLAY_ALONG_TESTS_DIR}/records_test.cpp
    ${KADENZO_PLAY_ALONG_TESTS_DIR}/song_stream_test.cpp
    ${KADENZO_PLAY_ALONG_TESTS_DIR}/tempo_map_test.cpp
    ${KADENZO_PLAY_ALONG_TESTS_DIR}/sections_test.cpp
    ${KADENZO_PLAY_ALONG_TESTS_DIR}/bar_timestamps_test.cpp
    ${KADENZO_PLAY_ALONG_TESTS_DIR}/image_loader_test.cpp
    ${KADENZO_PLAY_ALONG_TESTS_DIR}/course_model_test.cpp)
target_link_libraries(app_play_along_tests PRIVATE kadenzo_app_play_along kadenzo_bridge_test_support kadenzo_warnings)
add_test(NAME app_play_along_tests COMMAND app_play_along_tests)
set_tests_properties(app_play_along_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The song of a MIDI file through the real library, on the paced JACK sink.
if(TARGET kadenzo_library AND TARGET app_bridge_end_to_end_test)
    add_executable(app_play_along_end_to_end_test
        ${KADENZO_PLAY_ALONG_TESTS_DIR}/play_along_fixture.cpp
        ${KADENZO_PLAY_ALONG_TESTS_DIR}/manual_clock.cpp
        ${KADENZO_PLAY_ALONG_TESTS_DIR}/song_stream_end_to_end_test.cpp)
    target_link_libraries(app_play_along_end_to_end_test PRIVATE
        kadenzo_app_play_along kadenzo_bridge_test_support PkgConfig::KADENZO_BRIDGE_JACK kadenzo_warnings)
    add_dependencies(app_play_along_end_to_end_test kadenzo_library)
    target_compile_definitions(app_play_along_end_to_end_test PRIVATE
        KADENZO_LIBRARY_PATH="$<TARGET_FILE:kadenzo_library>")
    add_test(NAME app_play_along_end_to_end_test COMMAND app_play_along_end_to_end_test)
    set_tests_properties(app_play_along_end_to_end_test PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;ALSA_CONFIG_PATH=${CMAKE_SOURCE_DIR}/tools/alsa-no-devices.conf;JACK_NO_START_SERVER=1"
        RESOURCE_LOCK jack_server)
endif()
