# The app module: bin/data/app.so, loaded by the host program's engine.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)

add_library(kadenzo_app_module MODULE ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(kadenzo_app_module PRIVATE
    kadenzo_app_launch kadenzo_app_highway kadenzo_app_shell kadenzo_app_summary kadenzo_app_practice kadenzo_app_play_along_views kadenzo_app_audio_settings kadenzo_app_drum_kit_screens kadenzo_app_shared_widgets kadenzo_app_widgets kadenzo_app_bridge kadenzo_app_play_along kadenzo_app_core glintel
    Qt6::Core Qt6::Gui Qt6::Widgets kadenzo_warnings)
add_dependencies(kadenzo_app_module kadenzo_app_assets)
target_include_directories(kadenzo_app_module PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# The bridge opens the native library beside the program.
add_dependencies(kadenzo_app_module kadenzo_library)
set_target_properties(kadenzo_app_module PROPERTIES
    PREFIX ""
    OUTPUT_NAME app
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/data)

# The program and its tests load the module at run time.
add_dependencies(Kadenzo kadenzo_app_module)
add_dependencies(kadenzo_host_tests kadenzo_app_module)
add_dependencies(kadenzo_host_app_test kadenzo_app_module)
