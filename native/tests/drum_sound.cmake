# Tests of the drum sound: the embedded sample set, the sample loader, the
# drum synthesiser and its voices, the kit operations end to end.
include(GoogleTest)

set(KADENZO_DRUM_SOUND_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR}/drum_sound)

add_executable(kadenzo_drum_sound_tests
    ${KADENZO_DRUM_SOUND_TESTS_DIR}/embedded_samples_test.cpp
    ${KADENZO_DRUM_SOUND_TESTS_DIR}/sample_loader_test.cpp
    ${KADENZO_DRUM_SOUND_TESTS_DIR}/synth_test.cpp
    ${KADENZO_DRUM_SOUND_TESTS_DIR}/voice_test.cpp)
target_link_libraries(kadenzo_drum_sound_tests PRIVATE
    kadenzo_engine kadenzo_sample_catalogue GTest::gtest_main kadenzo_warnings)
gtest_discover_tests(kadenzo_drum_sound_tests DISCOVERY_TIMEOUT 60)

# The library's controller on the paced JACK output of the test runner.
add_executable(kadenzo_drum_sound_end_to_end_test ${KADENZO_DRUM_SOUND_TESTS_DIR}/end_to_end_test.cpp)
target_link_libraries(kadenzo_drum_sound_end_to_end_test PRIVATE
    kadenzo_engine kadenzo_sample_catalogue kadenzo_test_support GTest::gtest_main kadenzo_warnings)
gtest_discover_tests(kadenzo_drum_sound_end_to_end_test DISCOVERY_TIMEOUT 60
    PROPERTIES ${KADENZO_AUDIO_TEST_PROPERTIES})
