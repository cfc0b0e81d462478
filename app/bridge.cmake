# Sources of kadenzo_app_core: the app module's native bridge (the native library's
# binding, call queue and event dispatch, and the host channel), the model
# registry, the models the bridge hands events to (full or least forms where
# their subsystems have not come yet) and the usage-event reporter that the
# notes hub reports to. QtCore, QtNetwork, glintel_core and the app core
# (preferences) only: no widgets here, all of it is tested headless.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network Test)

target_sources(kadenzo_app_core PRIVATE
    models/enums/colored_drum_kit_item_type.cpp
    models/handlers/menu_handler.cpp
    models/provider/model_registry.cpp
    models/state/audio_model.cpp
    models/state/notes_model.cpp
    models/state/sample_model.cpp
    models/state/state_model.cpp
    models/state/volume_model.cpp
    services/analytics/account_analytics.cpp
    services/analytics/activity_tracking_handler.cpp
    services/analytics/analytics_catalogue.cpp
    services/analytics/analytics_controller.cpp
    services/analytics/analytics_value_text.cpp
    services/analytics/courses_analytics.cpp
    services/analytics/free_play_analytics.cpp
    services/analytics/measurement_client.cpp
    services/analytics/measurement_settings.cpp
    services/analytics/onboarding_analytics.cpp
    services/analytics/retention_analytics.cpp
    services/interop_log.cpp
    services/interop_sender_item.cpp
    services/kadenzo_interop.cpp
    services/kadenzo_interop_receiver.cpp
    services/kadenzo_interop_receiver_host_calls.cpp
    services/kadenzo_interop_sender.cpp
    services/native_event_arguments.cpp
    services/native_library.cpp
    services/report_list.cpp
    services/task_queue.cpp
    # Listed so that moc sees the QObject classes.
    models/state/audio_model.h
    models/state/sample_model.h
    models/state/state_model.h
    services/analytics/measurement_client.h
    models/state/volume_model.h
    services/kadenzo_interop_receiver.h
    services/task_queue.h
)
# The measurement service of this build (empty: usage events stay off).
set_source_files_properties(services/analytics/measurement_settings.cpp PROPERTIES COMPILE_DEFINITIONS
    "KADENZO_MEASUREMENT_URL=\"${KADENZO_MEASUREMENT_URL}\";KADENZO_MEASUREMENT_TRACKING_ID=\"${KADENZO_MEASUREMENT_TRACKING_ID}\"")
target_link_libraries(kadenzo_app_core PUBLIC glintel_core PRIVATE ${CMAKE_DL_LIBS})
add_library(kadenzo_app_bridge ALIAS kadenzo_app_core)
