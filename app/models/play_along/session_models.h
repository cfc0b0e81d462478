#pragma once

namespace kadenzo
{

class DurationModel;
class PlayAlongModel;
class PlaybackModel;

// The three models of a running play-along session, as its views see them.
// They belong to the session's screen and outlive every view that holds
// this; the views never change the session's lists. UI thread.
struct SessionModels
{
    PlayAlongModel* playAlong = nullptr;
    DurationModel* duration = nullptr;
    PlaybackModel* playback = nullptr;
};

} // namespace kadenzo
