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
    ${KADENZO_DEVICE_TESTS_DIR}/device_handler_test.cpp
    ${KADENZO_DEVICE_TESTS_DIR}/device_sound_test.cpp)
target_include_directories(kadenzo_devices_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kadenzo_devices_tests PRIVATE
    kadenzo_device_sim kadenzo_sample_catalogue GTest::gtest_main kadenzo_warnings)
gtest_discover_tests(kadenzo_devices_tests DISCOVERY_TIMEOUT 60)

# Fuzz targets: random and truncated SysEx bodies, vx_comm frames and packed
# bytes. Built by clang with libFuzzer whatever the main compiler is, each run
# for a short bounded time as a test.
find_program(KADENZO_CLANGXX NAMES clang++-14 clang++)
if(KADENZO_CLANGXX)
    set(KADENZO_NATIVE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
    set(KADENZO_FUZZ_CODEC_SOURCES
        ${KADENZO_DEVICE_TESTS_DIR}/fuzz/juce_header_stub.cpp
        ${KADENZO_NATIVE_DIR}/devices/sysex_packing.cpp
        ${KADENZO_NATIVE_DIR}/devices/vx_comm_codec.cpp
        ${KADENZO_NATIVE_DIR}/devices/vx_comm.cpp
        ${KADENZO_NATIVE_DIR}/devices/sysex_handler.cpp)
    foreach(target unpack vx_comm sysex_receive)
        set(output ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/fuzz_${target})
        add_custom_command(OUTPUT ${output}
            COMMAND ${KADENZO_CLANGXX} -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined
                -DNDEBUG=1 -DLINUX=1 -DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 -DJUCE_STANDALONE_APPLICATION=0
                -DJUCE_MODULE_AVAILABLE_juce_core=1
                -I${KADENZO_NATIVE_DIR} -isystem ${JUCE_MODULES_DIR}
                ${KADENZO_DEVICE_TESTS_DIR}/fuzz/fuzz_${target}.cpp ${KADENZO_FUZZ_CODEC_SOURCES}
                -o ${output}
            DEPENDS ${KADENZO_DEVICE_TESTS_DIR}/fuzz/fuzz_${target}.cpp ${KADENZO_FUZZ_CODEC_SOURCES}
            COMMENT "Building fuzz target fuzz_${target} with clang"
            VERBATIM)
        add_custom_target(fuzz_${target} ALL DEPENDS ${output})
        add_test(NAME DeviceFuzz.${target} COMMAND ${output} -max_total_time=8 -rss_limit_mb=1024)
    endforeach()
endif()

# The controller's device operations and events; the library's message thread.
add_executable(kadenzo_device_events_tests ${KADENZO_DEVICE_TESTS_DIR}/device_events_test.cpp)
target_link_libraries(kadenzo_device_events_tests PRIVATE
    kadenzo_device_sim kadenzo_test_support GTest::gtest_main kadenzo_warnings)
gtest_discover_tests(kadenzo_device_events_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ${KADENZO_NO_AUDIO_TEST_PROPERTIES})
