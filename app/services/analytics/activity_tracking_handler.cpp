#include "services/analytics/activity_tracking_handler.h"

#include "models/classes/note.h"

namespace kadenzo
{

void ActivityTrackingHandler::startFreePlayTracking() {}

void ActivityTrackingHandler::endActivityTracking() {}

void ActivityTrackingHandler::notePlayed(const Note&) {}

} // namespace kadenzo
