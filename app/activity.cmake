# Sources of kadenzo_app_core: the play-session records and their post, the JSON
# reading rules of the REST answers. QtCore/QtNetwork only, tested headless
# against the loopback server.
target_sources(kadenzo_app_core PRIVATE
    models/classes/activity_texts.cpp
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
add_library(kadenzo_app_activity ALIAS kadenzo_app_core)
