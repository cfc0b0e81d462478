#pragma once

#include "services/api/user_api_service.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockTimer;
class UserModel;

// A place as the location editor shows it.
struct LocationPlace
{
    std::optional<QString> countryCode;
    std::optional<QString> regionCode;
    QString city;

    // The request of a save: "" for a missing code, the city trimmed, every
    // other key null.
    UpdateUserRequest request() const;
    // Whether the stored user already holds this place.
    bool storedIn(const std::optional<User>& user) const;
};

// Sends the location editor's place, one save at a time: a trigger while a
// save runs marks the place changed, and one save of the then-current place
// follows it. A check every second saves while the typed city differs from
// the stored one; while saves fail it backs off (1, 2, 4, 8, 16 s, then
// every 30 s) until one succeeds. When the editor goes, finish() sends the
// last place once if the stored user differs from it, and the saver then
// deletes itself. UI thread.
class LocationSaver : public QObject
{
    Q_OBJECT
public:
    using PlaceSource = std::function<LocationPlace()>;

    // Lives as long as `models.user` at most (its child).
    LocationSaver(UserApiService* api, UserModels models, Clock& clock, PlaceSource place);
    ~LocationSaver() override;

    // A trigger of the editor: saves now, or after the running save.
    void save();
    // The editor went: `last` is sent once more unless it is stored; `failed`
    // runs when that save fails. Deletes the saver when done.
    void finish(const LocationPlace& last, std::function<void()> failed);

    bool isSaving() const { return m_saving; }
    int failuresInARow() const { return m_failures; }
    // The check's wait after `failures` failed saves in a row.
    static std::chrono::milliseconds checkDelay(int failures);

private:
    void send();
    void scheduleCheck();
    void check();
    void finished(bool ok);
    LocationPlace current() const;

    UserApiService* m_api;
    UserModels m_models;
    QPointer<UserModel> m_userModel;
    Clock& m_clock;
    PlaceSource m_place;
    std::unique_ptr<ClockTimer> m_check;
    bool m_saving = false;
    bool m_pending = false;
    int m_failures = 0;
    // Set once the editor went.
    std::optional<LocationPlace> m_last;
    std::function<void()> m_leaveFailed;
    bool m_leaveSent = false;
};

} // namespace kadenzo
