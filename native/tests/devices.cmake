# Tests of the MIDI device side: SysEx framing, the VX1 codec and protocol,
# ports, device entries, discovery; the device simulators; fuzz targets.
include(GoogleTest)

set(KADENZO_DEVICE_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR}/devices)

add_executable(kadenzo_devices_tests
    ${KADENZO_DEVICE_TESTS_DIR}/sysex_packing_test.cpp
    ${KADENZO_DEVICE_TESTS_DIR}/vx_comm_test.cpp)
target_link_libraries(kadenzo_devices_tests PRIVATE kadenzo_engine GTest::gtest_main kadenzo_warnings)
gtest_discover_tests(kadenzo_devices_tests DISCOVERY_TIMEOUT 60)
