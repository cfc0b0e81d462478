#pragma once

#include "services/analytics/measurement_settings.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace kadenzo
{

class MeasurementClient;

// The parameters of one usage event in their order: a key and a value of
// any kind (text, truth value, integer, real, or none as an invalid value).
using AnalyticsParameters = QList<QPair<QString, QVariant>>;

// The single gateway of usage events to the measurement service.
//
// The start builds the app's one and hands it to whoever reports usage. Its
// measurement client opens with the controller; when it cannot be opened
// (no tracking id or address in this build, a settings file that cannot be
// written) events are dropped. The client closes while the application
// object is destroyed, so that no network thread of it delivers into a
// process without one; later events are only observed. Events of the
// maker's staff are never sent. Logging never blocks and never fails
// towards the caller.
//
// Lives on the UI thread; every call comes from it.
class AnalyticsController
{
public:
    static const QString kApplicationName;    // "Kadenzo Windows App"
    static const QString kApplicationVersion; // "3.0", fixed
    static const QString kCategory;           // "Category", for every event
    static const QString kAction;             // "Action", for every event

    // Whether the signed-in user is one of the maker's staff; asked before
    // each event (the app asks its user model).
    using StaffCheck = std::function<bool()>;

    // A controller that asks `isStaffUser` and sends as `settings` say.
    // Opens its measurement client at once.
    AnalyticsController(StaffCheck isStaffUser, const MeasurementSettings& settings);
    ~AnalyticsController();

    AnalyticsController(const AnalyticsController&) = delete;
    AnalyticsController& operator=(const AnalyticsController&) = delete;

    // Hands one event to the measurement client, its values turned into
    // text in their order. Dropped for a staff user and while there is no
    // client.
    void logEvent(const QString& name, const AnalyticsParameters& parameters = {});

    // Sees every event handed to this controller, before the staff and
    // client checks, for as long as the controller lives (an empty observer
    // stops it). For tests of the callers.
    using EventObserver = std::function<void(const QString& name, const AnalyticsParameters& parameters)>;
    void setEventObserver(EventObserver observer);

    // The client events go to; null when none could be opened.
    MeasurementClient* client() const;

private:
    bool isStaffUser() const;

    StaffCheck m_isStaffUser;
    EventObserver m_eventObserver;
    // Owned by the controller; a child of the application object while there is one.
    QPointer<MeasurementClient> m_client;
};

} // namespace kadenzo
