# The app's own visible pieces. `kadenzo_app_utils` holds what they show
# worked out without a display (texts, value mappings; QtCore only, tested
# headless).
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Test)

add_library(kadenzo_app_utils STATIC
    utils/audio_settings_labels.cpp
    utils/percent_format.cpp
    utils/step_slider_value.cpp
)
target_include_directories(kadenzo_app_utils PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_utils PUBLIC Qt6::Core PRIVATE kadenzo_warnings)


# The sliders and the volume panel (QtWidgets).
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets)
add_library(kadenzo_app_widgets STATIC
    widgets/audio_setting_image.cpp
    widgets/audio_setting_option.cpp
    widgets/audio_settings_title.cpp
    widgets/image_button.cpp
    widgets/kadenzo_picker.cpp
    widgets/kadenzo_slider.cpp
    widgets/kadenzo_step_slider.cpp
    widgets/tabular_figures_label.cpp
    widgets/volume_row_widget.cpp
    widgets/volume_settings_popup.cpp
    widgets/volume_settings_widget.cpp
)
set_target_properties(kadenzo_app_widgets PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_widgets PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_widgets
    PUBLIC kadenzo_app_utils kadenzo_app_bridge Qt6::Gui Qt6::Widgets PRIVATE kadenzo_warnings)

# The pictures these widgets show, drawn as SVG and rendered at 2x for the
# tests (the app's asset pipeline renders the same files for the program).
find_program(KADENZO_RSVG_CONVERT rsvg-convert REQUIRED)
set(KADENZO_WIDGET_TEST_ASSETS
    learn/slider-thumb learn/slider-thumb-light
    learn/vocal-volume-button learn/vocal-volume-button-muted
    learn/instrumental-volume-button learn/instrumental-volume-button-muted
    learn/metronome-volume-button learn/metronome-volume-button-muted
    learn/drums-volume-button learn/drums-volume-button-muted
    info/audio-setup-1-desktop info/audio-setup-2-desktop info/audio-setup-3-desktop
    info/audio-setup-4-desktop info/audio-setup-5-desktop
    hardware/device-info)
set(KADENZO_VOLUME_TEST_ASSET_DIR ${CMAKE_CURRENT_BINARY_DIR}/test-assets/2.0x)
set(volume_asset_outputs)
foreach(asset ${KADENZO_WIDGET_TEST_ASSETS})
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/assets/images/${asset}.svg)
    set(output ${KADENZO_VOLUME_TEST_ASSET_DIR}/assets/images/${asset}.png)
    get_filename_component(output_dir ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
        COMMAND ${KADENZO_RSVG_CONVERT} --zoom=2 --output=${output} ${source}
        DEPENDS ${source} VERBATIM)
    list(APPEND volume_asset_outputs ${output})
endforeach()
add_custom_target(kadenzo_volume_test_assets DEPENDS ${volume_asset_outputs})
