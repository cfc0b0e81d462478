# kadenzo_app_core: the app module's state and I/O (models and services) on
# QtCore/QtNetwork, SQLite, the system keychain and JSON. No widgets here, so
# all of it is tested headless.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network Test)
find_package(Qt6Keychain REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)

add_library(kadenzo_app_core STATIC
    models/database/assignment.cpp
    models/database/drum_kit.cpp
    models/enums/assignment_type.cpp
    models/responses/electronic_drum_kit_response.cpp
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
    services/storage/keychain_credential_store.cpp
    services/storage/memory_credential_store.cpp
    services/storage/preferences.cpp
)
set_target_properties(kadenzo_app_core PROPERTIES AUTOMOC ON)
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
