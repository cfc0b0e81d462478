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
    widgets/box_shadow.cpp
    widgets/canvas_drop_shadow_effect.cpp
    widgets/canvas_effect_layer.cpp
    widgets/canvas_opacity_effect.cpp
    widgets/flat_text_button.cpp
    widgets/image_button.cpp
    widgets/kadenzo_picker.cpp
    widgets/kadenzo_slider.cpp
    widgets/kadenzo_step_slider.cpp
    widgets/sample_progress_track.cpp
    widgets/tabular_figures_label.cpp
    widgets/volume_row_widget.cpp
    widgets/volume_settings_popup.cpp
    widgets/volume_settings_widget.cpp
    # Shadows and graphics effects drawn right inside the scaled canvas.
    utils/gaussian_blur.cpp
    # The slider, scrubber and sample track and thumb drawings.
    utils/images/sample_track_image.cpp
    utils/images/scrubber_thumb_image.cpp
    utils/images/scrubber_track_image.cpp
    utils/images/thumb_image.cpp
    utils/images/track_image.cpp
    utils/images/track_image_paint.cpp
)
set_target_properties(kadenzo_app_widgets PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_widgets PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_widgets
    PUBLIC kadenzo_app_utils kadenzo_app_bridge Qt6::Gui Qt6::Widgets PRIVATE kadenzo_warnings)
