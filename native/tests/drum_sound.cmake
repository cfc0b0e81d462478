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
