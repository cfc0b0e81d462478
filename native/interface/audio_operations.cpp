#include "interface/user_action_handler.h"

namespace kadenzo
{
void UserActionHandler::changeListenerCallback(juce::ChangeBroadcaster*) {}
void UserActionHandler::requestAudioSettings() {}
void UserActionHandler::selectAudioSetup(int, const juce::String&) {}
void UserActionHandler::prepareRecording() {}
void UserActionHandler::startRecording() {}
void UserActionHandler::stopRecording() {}
void UserActionHandler::applicationMoveToBackground() {}
void UserActionHandler::applicationMoveToForeground() {}
} // namespace kadenzo
