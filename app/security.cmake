# kadenzo_app_security: the account calls (registration, sign-in, the code
# flows) and the reload of the local data after a sign-in. QtCore/QtNetwork
# only, tested headless against the loopback server.
add_library(kadenzo_app_security STATIC
    models/requests/security_requests.cpp
    services/api/security_api_service.cpp
)
target_include_directories(kadenzo_app_security PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_security
    PUBLIC kadenzo_app_activity kadenzo_app_core Qt6::Core Qt6::Network nlohmann_json::nlohmann_json
    PRIVATE kadenzo_warnings)
# The app start creates the service.
target_link_libraries(kadenzo_app_shell PUBLIC kadenzo_app_security)
