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
    services/clock/system_clock.cpp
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
# A unity build in batches of eight: the models and services mostly parse
# the same Qt and JSON headers, so a clean build of this library takes less
# than half the CPU time. Helpers local to one source need names of their own
# across the library.
set_target_properties(kadenzo_app_core PROPERTIES AUTOMOC ON UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
set_source_files_properties(services/api/backend_services.cpp PROPERTIES COMPILE_DEFINITIONS
    "KADENZO_API_BASE_URL=\"${KADENZO_API_BASE_URL}\";KADENZO_STAGING_API_BASE_URL=\"${KADENZO_STAGING_API_BASE_URL}\";KADENZO_APP_VERSION=\"${KADENZO_APP_VERSION}\";KADENZO_APP_BUILD=\"${KADENZO_APP_BUILD}\"")
target_include_directories(kadenzo_app_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_core
    PUBLIC Qt6::Core Qt6::Network nlohmann_json::nlohmann_json
    PRIVATE SQLite::SQLite3 Qt6Keychain::Qt6Keychain kadenzo_warnings)

# kadenzo_app_test(<name> <sources>...): a test executable of the app
# module's models and services with a QCoreApplication (tests/support), all
# its tests in one process. Sources are relative to this folder. Other needs
# (a peer, one process per test) go straight to kadenzo_add_gtest().
function(kadenzo_app_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE kadenzo_app_test_support kadenzo_warnings)
    kadenzo_add_gtest(${name})
endfunction()
