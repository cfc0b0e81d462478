# Tests of song playback: MIDI loading, backing tracks, the MIDI song player,
# the metronome, the transport and song operations, recording and the audio
# device operations.
include(GoogleTest)

set(KADENZO_SONGS_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR}/songs)

# Units driven offline, on injected clocks.
add_executable(kadenzo_songs_tests
    ${KADENZO_SONGS_TESTS_DIR}/midi_handler_test.cpp
    ${KADENZO_SONGS_TESTS_DIR}/midi_audio_player_test.cpp
    ${KADENZO_SONGS_TESTS_DIR}/metronome_test.cpp
    ${KADENZO_SONGS_TESTS_DIR}/audio_player_test.cpp
    ${KADENZO_SONGS_TESTS_DIR}/audio_settings_test.cpp)
target_link_libraries(kadenzo_songs_tests PRIVATE kadenzo_engine kadenzo_test_support GTest::gtest_main kadenzo_warnings)
gtest_discover_tests(kadenzo_songs_tests DISCOVERY_TIMEOUT 60)

# The controller on the paced JACK output of the test runner.
add_executable(kadenzo_songs_controller_tests
    ${KADENZO_SONGS_TESTS_DIR}/song_operations_test.cpp
    ${KADENZO_SONGS_TESTS_DIR}/recording_test.cpp)
target_link_libraries(kadenzo_songs_controller_tests PRIVATE
    kadenzo_engine kadenzo_test_support GTest::gtest_main kadenzo_warnings)
gtest_discover_tests(kadenzo_songs_controller_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ${KADENZO_AUDIO_TEST_PROPERTIES})

# Seeded runs of the fuzz entry points for song files from outside: MIDI
# files (loader and click list) and MP3 backing tracks (the track reader).
# Each file also builds as a libFuzzer target (it defines the entry point).
foreach(target midi_file mp3)
    add_executable(kadenzo_${target}_fuzz_tests ${KADENZO_SONGS_TESTS_DIR}/fuzz_${target}.cpp)
    target_link_libraries(kadenzo_${target}_fuzz_tests PRIVATE kadenzo_engine GTest::gtest_main kadenzo_warnings)
    target_include_directories(kadenzo_${target}_fuzz_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
    gtest_discover_tests(kadenzo_${target}_fuzz_tests DISCOVERY_TIMEOUT 60)
endforeach()
