# Tests of the usage-event reporter, its catalogue and the notes hub (whose
# sources build into kadenzo_app_bridge), against the loopback collector.
if(TARGET kadenzo_test_http)
    set(KADENZO_ANALYTICS_TESTS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/analytics)

    kadenzo_app_test(app_analytics_tests
        ${KADENZO_ANALYTICS_TESTS_DIR}/collector.cpp
        ${KADENZO_ANALYTICS_TESTS_DIR}/analytics_value_text_test.cpp
        ${KADENZO_ANALYTICS_TESTS_DIR}/measurement_client_test.cpp
        ${KADENZO_ANALYTICS_TESTS_DIR}/analytics_controller_test.cpp
        ${KADENZO_ANALYTICS_TESTS_DIR}/analytics_catalogue_test.cpp
        ${KADENZO_ANALYTICS_TESTS_DIR}/notes_model_test.cpp)
    target_link_libraries(app_analytics_tests PRIVATE kadenzo_app_bridge kadenzo_test_http)

    # A drum hit from the fake native library through the real bridge.
    add_executable(app_analytics_bridge_test
        ${KADENZO_ANALYTICS_TESTS_DIR}/collector.cpp
        ${KADENZO_ANALYTICS_TESTS_DIR}/drum_hit_end_to_end_test.cpp)
    target_include_directories(app_analytics_bridge_test PRIVATE ${KADENZO_ANALYTICS_TESTS_DIR})
    target_link_libraries(app_analytics_bridge_test PRIVATE
        kadenzo_bridge_test_support kadenzo_test_http kadenzo_warnings)
    add_test(NAME app_analytics_bridge_test COMMAND app_analytics_bridge_test)
    set_tests_properties(app_analytics_bridge_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
