# The shared elements every screen is built from: buttons, spinner,
# fields, switch, segmented control, toasts and banners, painters
# and the generic dialogs (QtWidgets, on the shell's theme and navigators).
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets)
add_library(kadenzo_app_shared_widgets STATIC
    utils/painters/animation_image_painter.cpp
    utils/painters/checkmark_circle_painter.cpp
    utils/painters/dashed_line_painter.cpp
    utils/painters/decline_painter.cpp
    utils/painters/dotted_line_painter.cpp
    utils/painters/drum_head_clipper.cpp
    utils/painters/popover_painter.cpp
    utils/painters/progress_clipper.cpp
    widgets/asset_image.cpp
    widgets/asset_image_view.cpp
    widgets/checkbox_text.cpp
    widgets/dialogs/address_dialog.cpp
    widgets/dialogs/delete_confirmation_dialog.cpp
    widgets/dialogs/delayed_dialog_action.cpp
    widgets/dialogs/dialog_card.cpp
    widgets/dialogs/dialog_parts.cpp
    widgets/dialogs/dialog_text_scroll_area.cpp
    widgets/dialogs/error_dialog.cpp
    widgets/dialogs/pause_dialog.cpp
    widgets/dialogs/reply_dialog.cpp
    widgets/dialogs/user_action_dialog.cpp
    widgets/dialogs/wait_box.cpp
    widgets/kadenzo_button.cpp
    widgets/kadenzo_button_style.cpp
    widgets/kadenzo_notification.cpp
    widgets/kadenzo_progress_indicator.cpp
    widgets/kadenzo_refresh_indicator.cpp
    widgets/kadenzo_segmented_control.cpp
    widgets/kadenzo_switch.cpp
    widgets/kadenzo_text_field.cpp
    widgets/kadenzo_toast.cpp
    widgets/link_text.cpp
    widgets/marquee_widget.cpp
    widgets/onboarding_bottom_widget.cpp
    widgets/overlay_clock.cpp
    widgets/refresh_indicator_state.cpp
    widgets/segment_thumb_state.cpp
    widgets/tap_gesture.cpp
    widgets/text_field_rules.cpp
    widgets/transient_entry.cpp
    widgets/tutorial_card.cpp
    widgets/tutorial_dialog.cpp
    widgets/volantix_filter_chip.cpp
)
set_target_properties(kadenzo_app_shared_widgets PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_shared_widgets PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kadenzo_app_shared_widgets
    PUBLIC kadenzo_app_shell kadenzo_app_widgets Qt6::Gui Qt6::Widgets PRIVATE kadenzo_warnings)
