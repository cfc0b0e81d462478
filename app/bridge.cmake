# kadenzo_app_bridge: the app module's native bridge (the native library's
# binding, call queue and event dispatch, and the host channel), the model
# registry and the least forms of the models the bridge hands events to.
# QtCore and glintel only: no widgets here, all of it is tested headless.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Test)

add_library(kadenzo_app_bridge STATIC
    models/enums/colored_drum_kit_item_type.cpp
    models/handlers/kadenzo_button_handler.cpp
    models/handlers/menu_handler.cpp
    models/provider/model_registry.cpp
    models/state/sensors_model.cpp
    models/state/state_model.cpp
    services/interop_log.cpp
    services/interop_sender_item.cpp
    services/kadenzo_interop.cpp
    services/kadenzo_interop_receiver.cpp
    services/kadenzo_interop_receiver_host_calls.cpp
    services/kadenzo_interop_sender.cpp
    services/native_event_arguments.cpp
    services/native_library.cpp
    services/task_queue.cpp
    # Listed so that moc sees the QObject classes.
    models/state/state_model.h
    services/kadenzo_interop_receiver.h
    services/task_queue.h
)
set_target_properties(kadenzo_app_bridge PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_bridge PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_bridge PUBLIC Qt6::Core glintel PRIVATE ${CMAKE_DL_LIBS} kadenzo_warnings)

# Tests. The fake native library has the real one's C exports and records
# every call; a second build of it lacks one export.
set(KADENZO_BRIDGE_TESTS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/bridge)
include(GoogleTest)

foreach(fake kadenzo_bridge_fake kadenzo_bridge_fake_without_start_fota)
    add_library(${fake} SHARED ${KADENZO_BRIDGE_TESTS_DIR}/fake_library.cpp)
    target_link_libraries(${fake} PRIVATE glintel_native_api kadenzo_warnings)
    set_target_properties(${fake} PROPERTIES CXX_VISIBILITY_PRESET hidden)
endforeach()
target_compile_definitions(kadenzo_bridge_fake_without_start_fota PRIVATE KADENZO_FAKE_WITHOUT_START_FOTA)

add_library(kadenzo_bridge_test_support STATIC
    ${KADENZO_BRIDGE_TESTS_DIR}/bridge_fixture.cpp
    ${KADENZO_BRIDGE_TESTS_DIR}/fake_library.h
    ${KADENZO_BRIDGE_TESTS_DIR}/fake_library_client.cpp
    ${KADENZO_BRIDGE_TESTS_DIR}/host_end.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/log_capture.cpp
    ${KADENZO_BRIDGE_TESTS_DIR}/recording_models.cpp
    ${KADENZO_BRIDGE_TESTS_DIR}/test_main.cpp)
target_include_directories(kadenzo_bridge_test_support PUBLIC ${KADENZO_BRIDGE_TESTS_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_link_libraries(kadenzo_bridge_test_support
    PUBLIC kadenzo_app_bridge kadenzo_app_play_along GTest::gtest Qt6::Test ${CMAKE_DL_LIBS}
    PRIVATE kadenzo_warnings)
target_compile_definitions(kadenzo_bridge_test_support PUBLIC
    KADENZO_BRIDGE_FAKE_PATH="$<TARGET_FILE:kadenzo_bridge_fake>"
    KADENZO_BRIDGE_FAKE_WITHOUT_START_FOTA_PATH="$<TARGET_FILE:kadenzo_bridge_fake_without_start_fota>")
add_dependencies(kadenzo_bridge_test_support kadenzo_bridge_fake kadenzo_bridge_fake_without_start_fota)

add_executable(app_bridge_tests
    ${KADENZO_BRIDGE_TESTS_DIR}/model_registry_test.cpp
    ${KADENZO_BRIDGE_TESTS_DIR}/library_binding_test.cpp
    ${KADENZO_BRIDGE_TESTS_DIR}/event_dispatch_test.cpp
    ${KADENZO_BRIDGE_TESTS_DIR}/host_channel_test.cpp)
target_link_libraries(app_bridge_tests PRIVATE kadenzo_bridge_test_support kadenzo_warnings)
gtest_discover_tests(app_bridge_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# Every sender method against the fake, under LeakSanitizer: the sender's
# native copies must be gone once each call has returned.
add_executable(app_bridge_sender_tests ${KADENZO_BRIDGE_TESTS_DIR}/sender_table_test.cpp)
target_link_libraries(app_bridge_sender_tests PRIVATE kadenzo_bridge_test_support kadenzo_warnings)
if(NOT KADENZO_SANITIZE)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -fsanitize=leak)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=leak)
    check_cxx_source_compiles("int main() { return 0; }" KADENZO_HAVE_LEAK_SANITIZER)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(KADENZO_HAVE_LEAK_SANITIZER)
        target_compile_options(app_bridge_sender_tests PRIVATE -fsanitize=leak)
        target_link_options(app_bridge_sender_tests PRIVATE -fsanitize=leak)
        target_compile_definitions(app_bridge_sender_tests PRIVATE KADENZO_LEAK_CHECK=1)
    endif()
endif()
add_test(NAME app_bridge_sender_tests COMMAND app_bridge_sender_tests)
set_tests_properties(app_bridge_sender_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The bridge against the real library, playing into the paced JACK sink.
if(TARGET kadenzo_library AND TARGET kadenzo_sample_catalogue)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(KADENZO_BRIDGE_JACK REQUIRED IMPORTED_TARGET jack)
    add_executable(app_bridge_end_to_end_test ${KADENZO_BRIDGE_TESTS_DIR}/end_to_end_test.cpp)
    target_link_libraries(app_bridge_end_to_end_test PRIVATE
        kadenzo_bridge_test_support kadenzo_sample_catalogue PkgConfig::KADENZO_BRIDGE_JACK kadenzo_warnings)
    add_dependencies(app_bridge_end_to_end_test kadenzo_library)
    target_compile_definitions(app_bridge_end_to_end_test PRIVATE
        KADENZO_LIBRARY_PATH="$<TARGET_FILE:kadenzo_library>")
    add_test(NAME app_bridge_end_to_end_test COMMAND app_bridge_end_to_end_test)
    set_tests_properties(app_bridge_end_to_end_test PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;ALSA_CONFIG_PATH=${CMAKE_SOURCE_DIR}/tools/alsa-no-devices.conf;JACK_NO_START_SERVER=1"
        RESOURCE_LOCK jack_server)
endif()
