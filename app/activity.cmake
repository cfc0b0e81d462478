# kadenzo_app_activity: the play-session records and their post, the JSON
# reading rules of the REST answers. QtCore/QtNetwork only, tested headless
# against the loopback server.
add_library(kadenzo_app_activity STATIC
    models/classes/activity_texts.cpp
    models/classes/profile_user.cpp
    models/requests/json_text_writer.cpp
    models/responses/classroom_responses.cpp
    models/responses/course_response.cpp
    models/responses/profile_activity_response.cpp
    models/responses/profile_response.cpp
    models/responses/tracking_response.cpp
    models/requests/tracking_session_data_request.cpp
    models/requests/tracking_session_request.cpp
    services/analytics/activity_tracking.cpp
    services/api/activity_api_service.cpp
    services/api/classroom_api_service.cpp
    services/api/courses_api_service.cpp
    services/api/profile_api_service.cpp
    services/api/reading_failure.cpp
    services/database/courses_database_service.cpp
)
target_include_directories(kadenzo_app_activity PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_activity
    PUBLIC kadenzo_app_core Qt6::Core Qt6::Network nlohmann_json::nlohmann_json
    PRIVATE kadenzo_warnings)
# The tracker (in the play-along library) posts through this one; the bridge
# reaches the course model of the play-along library.
target_link_libraries(kadenzo_app_play_along PUBLIC kadenzo_app_activity)
# The course calls hand the catalogue to the course model.
target_link_libraries(kadenzo_app_activity PUBLIC kadenzo_app_play_along)
