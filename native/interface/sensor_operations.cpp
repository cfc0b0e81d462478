#include "interface/user_action_handler.h"

namespace kadenzo
{
void UserActionHandler::setSensorPlacement(int, const juce::String&) {}
void UserActionHandler::setHaptics(int) {}
void UserActionHandler::setPedalPlayingStyle(bool, int, int, int) {}
void UserActionHandler::setPedalDrumkitRole(int, int) {}
void UserActionHandler::setAlgorithm(int) {}
void UserActionHandler::setDrumKitPad(int, const std::array<int, 12>&, bool) {}
void UserActionHandler::sendSessionRequest(SharedBytes) {}
void UserActionHandler::startFota(SharedBytes, int, int) {}
} // namespace kadenzo
