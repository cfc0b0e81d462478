#include "services/analytics/activity_tracking_handler.h"

namespace kadenzo
{

ActivityTrackingHandler::~ActivityTrackingHandler() = default;

void ActivityTrackingHandler::startFreePlayTracking() {}

void ActivityTrackingHandler::endActivityTracking() {}

void ActivityTrackingHandler::notePlayed(const Note& note) {}

} // namespace kadenzo
