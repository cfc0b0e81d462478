#pragma once

#include <QByteArray>
#include <QFuture>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace kadenzo
{

class Clock;
class Preferences;

// What the launch steps, the survey, the review prompt, the glossary player
// and the developer page reach outside the UI: the preferences, the clock
// and the backend calls. The start builds it and the screen factory hands
// it to those it opens. UI thread.
struct DialogServices
{
    Preferences* preferences = nullptr;
    // Null: the system clock.
    Clock* clock = nullptr;
    // "/users/self/finish-survey": true when the server took the answers.
    std::function<QFuture<bool>(const nlohmann::ordered_json& body)> sendSurvey;
    // The review prompt's feedback; fails on a refusal or without an answer.
    std::function<QFuture<void>(const nlohmann::ordered_json& body)> sendFeedback;
    // Opens the page where the app is reviewed: completes with nothing when
    // the page was opened, with its address when nothing could open it (the
    // prompt then shows the address to copy); fails when there is no such
    // page (the stand-in).
    std::function<QFuture<std::optional<QUrl>>()> openStoreReview;
    // A glossary entry's audio example by the entry's id.
    std::function<QFuture<QByteArray>(int tooltipId)> getTooltip;
    // Signs the user out at the server and resets the local state.
    std::function<QFuture<void>()> logoutUser;
};

// The stand-ins: every call fails (no backend, no preferences).
DialogServices standInDialogServices();

} // namespace kadenzo
