#pragma once

#include "services/analytics/measurement_settings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace kadenzo
{

class MeasurementClient;
class ModelRegistry;

// The parameters of one usage event in their order: a key and a value of
// any kind (text, truth value, integer, real, or none as an invalid value).
using AnalyticsParameters = QList<QPair<QString, QVariant>>;

// The single gateway of usage events to the measurement service.
//
// One controller and one measurement client per process: the client is
// opened when the controller is first obtained; when it cannot be opened
// (no tracking id or address in this build, a settings file that cannot be
// written) events are dropped. Events of the maker's staff are never sent.
// Logging never blocks and never fails towards the caller.
//
// Lives on the UI thread; every call comes from it.
class AnalyticsController
{
public:
    static const QString kApplicationName;    // "Kadenzo Windows App"
    static const QString kApplicationVersion; // "3.0", fixed
    static const QString kCategory;           // "Category", for every event
    static const QString kAction;             // "Action", for every event

    // A controller that looks the user up in `models` and sends as
    // `settings` say. Opens its measurement client at once.
    AnalyticsController(ModelRegistry& models, const MeasurementSettings& settings);
    ~AnalyticsController();

    AnalyticsController(const AnalyticsController&) = delete;
    AnalyticsController& operator=(const AnalyticsController&) = delete;

    // The factory: the controller of the process, created on first use on
    // the registry of the process and the build's settings. Its client
    // closes while the application object is destroyed, so that no network
    // thread of it delivers into a process without one; later events are
    // only observed.
    static AnalyticsController& instance();

    // Hands one event to the measurement client, its values turned into
    // text in their order. Dropped for a staff user (when the root UI
    // exists and its user says so) and while there is no client.
    void logEvent(const QString& name, const AnalyticsParameters& parameters = {});

    // Sees every event handed to any controller, before the staff and
    // client checks (an empty observer stops it). For tests of the callers.
    using EventObserver = std::function<void(const QString& name, const AnalyticsParameters& parameters)>;
    static void setEventObserver(EventObserver observer);

    // The client events go to; null when none could be opened.
    MeasurementClient* client() const { return m_client.get(); }

private:
    bool isStaffUser() const;
    static void closeSharedClient();

    ModelRegistry& m_models;
    std::unique_ptr<MeasurementClient> m_client;
};

} // namespace kadenzo
