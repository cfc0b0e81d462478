# The session dialogs the play-along screens open (reset guided-path
# progress, save progress, device disconnected, reset score), built into the
# shared widgets so that every screen of a session can open them.
target_sources(kadenzo_app_shared_widgets PRIVATE
    widgets/dialogs/reset_progress_confirmation_dialog.cpp
    widgets/dialogs/reset_progress_dialog.cpp
    widgets/dialogs/save_progress_confirmation_dialog.cpp
    widgets/dialogs/sensor_disconnected_dialog.cpp
)
