/*
 * Turns a place into a user update and runs the updates one after another. Triggers and the timed
 * check lead to send(), and each result comes back through finished(), which alone decides what
 * follows: a marked save, the last save after the editor went, deletion, or the next check. What
 * counts as stored is the latest answer of the service until the user model changes, and the
 * model's user after that.
 */
#include "widgets/profile/location_saver.h"

#include "models/state/user_model.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"

#include <QLoggingCategory>

#include <algorithm>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcLocationSave, "kadenzo.location")

QString trimmedCity(const std::optional<User>& user)
{
    return user && user->city ? user->city->trimmed() : QString();
}
} // namespace

UpdateUserRequest LocationPlace::request() const
{
    UpdateUserRequest request;
    request.countryCode = countryCode.value_or(QString());
    request.regionCode = regionCode.value_or(QString());
    request.city = city.trimmed();
    return request;
}

// A missing code and an empty one count as equal, as request() sends "" for both. The dereferences
// rely on request() setting all three fields.
bool LocationPlace::storedIn(const std::optional<User>& user) const
{
    if (!user)
    {
        return false;
    }
    const UpdateUserRequest sent = request();
    return user->countryCode.value_or(QString()) == *sent.countryCode &&
           user->regionCode.value_or(QString()) == *sent.regionCode &&
           user->city.value_or(QString()) == *sent.city;
}

LocationSaver::LocationSaver(UserApiService* api, UserModels models, Clock& clock, PlaceSource place)
    // The user state is the user model.
    : QObject(dynamic_cast<UserModel*>(models.user)), m_api(api), m_models(models),
      m_userModel(dynamic_cast<UserModel*>(models.user)), m_clock(clock), m_place(std::move(place))
{
    if (m_userModel)
    {
        // A change in the model is newer than the kept answer, which would otherwise hide it in
        // stored().
        connect(m_userModel, &StateModel::changed, this, [this] { m_answer.reset(); });
    }
    scheduleCheck();
}

LocationSaver::~LocationSaver() = default;

std::optional<User> LocationSaver::stored() const
{
    if (m_answer)
    {
        return m_answer;
    }
    return m_userModel ? m_userModel->user() : std::nullopt;
}

// The first failure keeps the wait at 1 << 0 = 1 s and the fifth gives 1 << 4 = 16 s. From the
// sixth on the fixed wait applies, which also keeps the shift small.
std::chrono::milliseconds LocationSaver::checkDelay(int failures)
{
    if (failures <= 0)
    {
        return std::chrono::seconds(1);
    }
    if (failures >= 6)
    {
        return std::chrono::seconds(30);
    }
    return std::chrono::seconds(1 << (failures - 1));
}

LocationPlace LocationSaver::current() const
{
    // Once the editor is gone its source must not be called, so the copy given to finish() takes
    // its place.
    if (m_last)
    {
        return *m_last;
    }
    return m_place ? m_place() : LocationPlace{};
}

void LocationSaver::save()
{
    if (m_saving)
    {
        m_pending = true;
        return;
    }
    send();
}

void LocationSaver::send()
{
    if (!m_api || !m_userModel)
    {
        qCWarning(lcLocationSave) << "no profile service: the place is not saved";
        finished(false);
        return;
    }
    m_saving = true;
    // Cleared before the place is read: a trigger up to now is covered by this request, and one
    // after it marks the next.
    m_pending = false;
    whenFinished(
        this, m_api->updateUser(m_models, current().request()),
        [this](User answer)
        {
            m_answer = std::move(answer);
            finished(true);
        },
        [this](std::exception_ptr) { finished(false); });
}

void LocationSaver::finished(bool ok)
{
    m_saving = false;
    m_failures = ok ? 0 : m_failures + 1;
    // The service and the model are checked because send() without them comes straight back here
    // with a failure.
    if (m_pending && (m_api && m_userModel))
    {
        send();
        return;
    }
    if (m_last)
    {
        // The editor is gone: after the save that was running, its last
        // place goes once unless it is stored by then.
        const bool stored = m_last->storedIn(this->stored());
        if (!m_leaveSent && !stored)
        {
            m_leaveSent = true;
            send();
            return;
        }
        // Only a failure of the leaving save itself is reported; an earlier one still has that
        // save to follow.
        if (m_leaveSent && !ok && m_leaveFailed)
        {
            m_leaveFailed();
        }
        deleteLater();
        return;
    }
    scheduleCheck();
}

void LocationSaver::scheduleCheck()
{
    if (m_last)
    {
        m_check.reset();
        return;
    }
    m_check = m_clock.singleShot(checkDelay(m_failures), [this] { check(); });
}

void LocationSaver::check()
{
    // Only the city is compared, trimmed on both sides, so "Oslo " typed over a stored "Oslo"
    // sends nothing. After a send, finished() sets the next check.
    if (!m_saving && m_userModel && current().city.trimmed() != trimmedCity(stored()))
    {
        send();
        return;
    }
    scheduleCheck();
}

void LocationSaver::finish(const LocationPlace& last, std::function<void()> failed)
{
    // Set first, since it switches current() to this copy and stops scheduleCheck() from starting
    // another timer.
    m_last = last;
    m_leaveFailed = std::move(failed);
    m_check.reset();
    if (m_saving)
    {
        // finished() decides once the running save is back.
        return;
    }
    if (!m_userModel || last.storedIn(stored()))
    {
        deleteLater();
        return;
    }
    m_leaveSent = true;
    send();
}

} // namespace kadenzo
