# Tests of the MIDI device side: SysEx framing, the VX1 codec and protocol,
# ports, device entries, discovery; the device simulators; fuzz targets.
include(GoogleTest)

set(KADENZO_DEVICE_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR}/devices)

# Device simulators on the virtual ports, for tests and benchmarks.
add_library(kadenzo_device_sim STATIC
    ${KADENZO_DEVICE_TESTS_DIR}/sim/kit_simulator.cpp
    ${KADENZO_DEVICE_TESTS_DIR}/sim/vx1_simulator.cpp)
target_include_directories(kadenzo_device_sim PUBLIC ${KADENZO_DEVICE_TESTS_DIR})
target_link_libraries(kadenzo_device_sim PUBLIC kadenzo_engine PRIVATE kadenzo_warnings)

# The test thread is the message thread here.
add_executable(kadenzo_devices_tests
    ${KADENZO_DEVICE_TESTS_DIR}/sysex_packing_test.cpp
    ${KADENZO_DEVICE_TESTS_DIR}/vx_comm_test.cpp
    ${KADENZO_DEVICE_TESTS_DIR}/sysex_handler_test.cpp
    ${KADENZO_DEVICE_TESTS_DIR}/device_handler_test.cpp)
target_link_libraries(kadenzo_devices_tests PRIVATE kadenzo_device_sim GTest::gtest_main kadenzo_warnings)
gtest_discover_tests(kadenzo_devices_tests DISCOVERY_TIMEOUT 60)
