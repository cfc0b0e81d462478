# Sources of kadenzo_app_core: the state of the connected devices (sensors and
# electronic kits, the Bluetooth MIDI list, stick positions and buttons,
# second-generation firmware, kit personalisation) with the electronic-kit
# presets and the firmware calls of the backend. QtCore/QtNetwork only:
# tested headless against the fake native library and the loopback server.
target_sources(kadenzo_app_core PRIVATE
    models/classes/device_name.cpp
    models/classes/sensor.cpp
    models/classes/volantix2_device.cpp
    models/handlers/button_double_click_listener.cpp
    models/handlers/kadenzo_button_handler.cpp
    models/requests/drum_kit_requests.cpp
    models/requests/firmware_requests.cpp
    models/state/assignment_model.cpp
    models/state/bluetooth_devices_model.cpp
    models/state/electronic_drum_kit_model.cpp
    models/state/firmware_model.cpp
    models/state/position_model.cpp
    models/state/sensors_model.cpp
    services/api/drum_kit_api_service.cpp
    services/api/firmware_api_service.cpp
    services/devices/delayed_calls.cpp
    services/devices/device_services.cpp
    # Listed so that moc sees the QObject classes.
    models/state/assignment_model.h
    models/state/bluetooth_devices_model.h
    models/state/electronic_drum_kit_model.h
    models/state/firmware_model.h
    models/state/permission_model.h
    models/state/position_model.h
    models/state/sensors_model.h
)
add_library(kadenzo_app_devices ALIAS kadenzo_app_core)
