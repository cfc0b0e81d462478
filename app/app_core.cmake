# kadenzo_app_core: the app module's state and I/O (models and services) on
# QtCore/QtNetwork, SQLite, the system keychain and JSON. No widgets here, so
# all of it is tested headless.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network Test)
find_package(Qt6Keychain REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)

add_library(kadenzo_app_core STATIC
    models/classes/iso_date_time.cpp
    models/classes/user_location.cpp
    models/database/assignment.cpp
    models/database/drum_kit.cpp
    models/database/user.cpp
    models/enums/assignment_type.cpp
    models/enums/form_validation_state.cpp
    models/responses/electronic_drum_kit_response.cpp
    models/responses/error_response.cpp
    models/responses/tokens.cpp
    models/responses/user_response.cpp
    services/api/api_client.cpp
    services/api/api_error.cpp
    services/api/api_log.cpp
    services/api/backend_services.cpp
    services/api/http_client.cpp
    services/api/refresh_token_interceptor.cpp
    services/api/sync_api_service.cpp
    services/api/user_api_service.cpp
    services/database/assignment_database_service.cpp
    services/database/database_handler.cpp
    services/database/database_migration.cpp
    services/database/database_seeder.cpp
    services/database/drum_kit_database_service.cpp
    services/database/library_database_service.cpp
    services/database/sample_resource_name.cpp
    services/database/seed_data_kits.cpp
    services/database/seed_data_pads.cpp
    services/database/seed_data_samples.cpp
    services/database/sql_connection.cpp
    services/database/sql_json.cpp
    services/database/sql_worker.cpp
    services/database/sync_database_service.cpp
    services/database/user_database_service.cpp
    services/storage/keychain_credential_store.cpp
    services/storage/memory_credential_store.cpp
    services/storage/preferences.cpp
)
set_target_properties(kadenzo_app_core PROPERTIES AUTOMOC ON)
set_source_files_properties(services/api/backend_services.cpp PROPERTIES COMPILE_DEFINITIONS
    "KADENZO_API_BASE_URL=\"${KADENZO_API_BASE_URL}\";KADENZO_STAGING_API_BASE_URL=\"${KADENZO_STAGING_API_BASE_URL}\";KADENZO_APP_VERSION=\"${KADENZO_APP_VERSION}\";KADENZO_APP_BUILD=\"${KADENZO_APP_BUILD}\"")
target_include_directories(kadenzo_app_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# The state models' base comes with the bridge.
target_link_libraries(kadenzo_app_core
    PUBLIC Qt6::Core Qt6::Network nlohmann_json::nlohmann_json kadenzo_app_bridge
    PRIVATE SQLite::SQLite3 Qt6Keychain::Qt6Keychain kadenzo_warnings)

# Tests: plain ctest executables on GoogleTest with a QCoreApplication.
add_library(kadenzo_app_test_support STATIC
    tests/support/kit_sample_names.cpp
    tests/support/test_main.cpp
)
target_include_directories(kadenzo_app_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_link_libraries(kadenzo_app_test_support PUBLIC kadenzo_app_core GTest::gtest Qt6::Test PRIVATE kadenzo_warnings)

function(kadenzo_app_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE kadenzo_app_test_support kadenzo_warnings)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

kadenzo_app_test(app_database_setup_tests
    tests/database/database_fixture.cpp
    tests/database/database_setup_test.cpp
    tests/database/database_migration_test.cpp
    tests/database/sql_worker_test.cpp
)
kadenzo_app_test(app_drum_kit_access_tests
    tests/database/database_fixture.cpp
    tests/database/drum_kit_database_service_test.cpp
    tests/database/library_database_service_test.cpp
)
kadenzo_app_test(app_assignment_tests
    tests/database/database_fixture.cpp
    tests/database/assignment_database_service_test.cpp
)
kadenzo_app_test(app_storage_tests
    tests/storage/preferences_test.cpp
    tests/storage/keychain_credential_store_test.cpp
)
target_link_libraries(app_storage_tests PRIVATE Qt6Keychain::Qt6Keychain)
kadenzo_app_test(app_keychain_fallback_tests tests/storage/keychain_fallback_test.cpp)
set_tests_properties(app_keychain_fallback_tests PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/kadenzo-bus")

# The seeded kits against the native library's embedded sample set.
if(TARGET kadenzo_engine)
    kadenzo_app_test(app_seeded_kits_resolve_test
        tests/database/database_fixture.cpp
        tests/database/seeded_kits_resolve_test.cpp)
    target_link_libraries(app_seeded_kits_resolve_test PRIVATE kadenzo_engine)
endif()

# The REST client, the request queue and the user row against the loopback
# test server.
kadenzo_app_test(app_api_tests
    tests/database/database_fixture.cpp
    tests/api/api_fixture.cpp
    tests/api/api_client_test.cpp
    tests/api/sync_test.cpp
    tests/api/user_test.cpp
    tests/api/keychain_tokens_test.cpp
    tests/support/log_capture.cpp
)
target_link_libraries(app_api_tests PRIVATE kadenzo_test_http)

# A whole app process that ends while its queue is busy.
add_executable(app_queue_child tests/api/queue_child_main.cpp)
target_link_libraries(app_queue_child PRIVATE kadenzo_app_core kadenzo_warnings)
kadenzo_app_test(app_queue_process_tests
    tests/database/database_fixture.cpp
    tests/api/api_fixture.cpp
    tests/api/queue_process_test.cpp
)
target_link_libraries(app_queue_process_tests PRIVATE kadenzo_test_http)
target_compile_definitions(app_queue_process_tests PRIVATE KADENZO_QUEUE_CHILD_PATH="$<TARGET_FILE:app_queue_child>")
add_dependencies(app_queue_process_tests app_queue_child)
