/*
 * Passes usage events to a measurement client, showing them to an observer first. The client is
 * held through a QPointer, so it reads as null both when none was opened and after the application
 * object has destroyed it as its child. Values are turned into text only once the client and staff
 * checks have passed.
 */
#include "services/analytics/analytics_controller.h"

#include "services/analytics/analytics_value_text.h"
#include "services/analytics/measurement_client.h"

#include <QCoreApplication>

namespace kadenzo
{

const QString AnalyticsController::kApplicationName = QStringLiteral("Kadenzo Windows App");
const QString AnalyticsController::kApplicationVersion = QStringLiteral("3.0");
const QString AnalyticsController::kCategory = QStringLiteral("Category");
const QString AnalyticsController::kAction = QStringLiteral("Action");

AnalyticsController::AnalyticsController(StaffCheck isStaffUser, const MeasurementSettings& settings)
    : m_isStaffUser(std::move(isStaffUser)),
      m_client(MeasurementClient::open(settings, kApplicationName, kApplicationVersion).release())
{
    if (m_client)
    {
        // Goes with the application object when that goes first.
        m_client->setParent(QCoreApplication::instance());
    }
}

AnalyticsController::~AnalyticsController()
{
    // Null when the application object has already deleted the client, and then this does nothing.
    // Otherwise the delete also detaches the client from its parent, so it is not deleted twice.
    delete m_client.data();
}

MeasurementClient* AnalyticsController::client() const
{
    return m_client.data();
}

bool AnalyticsController::isStaffUser() const
{
    // Without a check nobody counts as staff; calling an empty std::function would throw.
    return m_isStaffUser && m_isStaffUser();
}

void AnalyticsController::setEventObserver(EventObserver observer)
{
    m_eventObserver = std::move(observer);
}

void AnalyticsController::logEvent(const QString& name, const AnalyticsParameters& parameters)
{
    if (m_eventObserver)
    {
        m_eventObserver(name, parameters);
    }
    if (!m_client || isStaffUser())
    {
        return;
    }
    QList<QPair<QString, QString>> texts;
    texts.reserve(parameters.size());
    for (const auto& [key, value] : parameters)
    {
        texts.append({key, analyticsValueText(value)});
    }
    m_client->sendEvent(kCategory, kAction, name, texts);
}

} // namespace kadenzo
