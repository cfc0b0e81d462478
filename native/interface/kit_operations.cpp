#include "interface/user_action_handler.h"

namespace kadenzo
{
void UserActionHandler::setupDrumKit(const juce::String&) {}
void UserActionHandler::setupDrumKitWithDevice(const juce::String&, const juce::String&) {}
void UserActionHandler::loadInstruments(const juce::String&) {}
void UserActionHandler::playNote(int) {}
void UserActionHandler::sendDrumKitAssignment(const juce::String&) {}
void UserActionHandler::sendAssignmentStarted(int) {}
void UserActionHandler::sendAssignmentStopped() {}
} // namespace kadenzo
