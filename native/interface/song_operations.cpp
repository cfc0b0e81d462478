#include "interface/user_action_handler.h"

namespace kadenzo
{
void UserActionHandler::sendMidiFile(SharedBytes) {}
void UserActionHandler::sendMusicFiles(SharedBytes, SharedBytes, int) {}
void UserActionHandler::playSong() {}
void UserActionHandler::pauseSong() {}
void UserActionHandler::stopSong() {}
void UserActionHandler::stopSongWithFadeOut(int) {}
void UserActionHandler::startTutorialCrossFade() {}
void UserActionHandler::setSongPosition(double) {}
void UserActionHandler::setSongSection(double, double) {}
void UserActionHandler::setPlaybackSpeed(double) {}
void UserActionHandler::setVolume(int, double) {}
} // namespace kadenzo
