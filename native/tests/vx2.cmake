# Tests of the second-generation sensor sets: protocol handler, streams,
# firmware transfer, kit configurator; the scripted set and its clock.
include(GoogleTest)

set(KADENZO_VX2_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR}/vx2)

add_library(kadenzo_vx2_test_support STATIC
    ${KADENZO_VX2_TESTS_DIR}/manual_scheduler.cpp
    ${KADENZO_VX2_TESTS_DIR}/scripted_vx2_set.cpp
    ${KADENZO_VX2_TESTS_DIR}/virtual_vx2_set.cpp)
target_include_directories(kadenzo_vx2_test_support PUBLIC ${KADENZO_VX2_TESTS_DIR})
target_link_libraries(kadenzo_vx2_test_support PUBLIC kadenzo_engine GTest::gtest PRIVATE kadenzo_warnings)

add_executable(kadenzo_vx2_tests
    ${KADENZO_VX2_TESTS_DIR}/v2_handler_test.cpp
    ${KADENZO_VX2_TESTS_DIR}/v2_stream_test.cpp
    ${KADENZO_VX2_TESTS_DIR}/fota_test.cpp
    ${KADENZO_VX2_TESTS_DIR}/drum_kit_configurator_test.cpp
    ${KADENZO_VX2_TESTS_DIR}/fuzz_v2_receive.cpp)
target_link_libraries(kadenzo_vx2_tests PRIVATE
    kadenzo_vx2_test_support kadenzo_test_support kadenzo_engine GTest::gtest_main kadenzo_warnings)
gtest_discover_tests(kadenzo_vx2_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ${KADENZO_NO_AUDIO_TEST_PROPERTIES})

# Sensor settings and device operations through the controller, with the
# scripted set and a VX1 sensor on virtual ports.
add_executable(kadenzo_vx2_controller_tests ${KADENZO_VX2_TESTS_DIR}/vx2_controller_test.cpp)
target_link_libraries(kadenzo_vx2_controller_tests PRIVATE
    kadenzo_vx2_test_support kadenzo_device_sim kadenzo_test_support GTest::gtest_main kadenzo_warnings)
gtest_discover_tests(kadenzo_vx2_controller_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ${KADENZO_NO_AUDIO_TEST_PROPERTIES})
