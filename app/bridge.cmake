# kadenzo_app_bridge: the app module's native bridge (the native library's
# binding, call queue and event dispatch, and the host channel), the model
# registry and the least forms of the models the bridge hands events to.
# QtCore and glintel_core only: no widgets here, all of it is tested headless.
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
target_link_libraries(kadenzo_app_bridge PUBLIC Qt6::Core glintel_core PRIVATE ${CMAKE_DL_LIBS} kadenzo_warnings)
