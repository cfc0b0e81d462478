#pragma once

#include "models/classes/profile_user.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class ClassroomCard;

// The profile's activity: only a progress indicator while a shown
// profile's activity is on its way, or while the profile itself is (a
// signed-in user's own profile before its first answer); else "Activity"
// with the total hits (grouped by the locale), the playing time and the last
// activity; the signed-out samples without a profile. UI thread.
class ProfileActivityCard : public QWidget
{
    Q_OBJECT
public:
    ProfileActivityCard(const std::optional<ProfileUser>& profile, const QDateTime& now,
                        bool profileComing = false, QWidget* parent = nullptr);

    bool isWaiting() const { return m_card == nullptr; }
    // The three values (empty while waiting).
    QStringList values() const;

    static constexpr std::int64_t kSampleHits = 293449;
    static constexpr int kSampleHours = 320;
    static constexpr int kSampleMinutes = 50;
    static constexpr int kSampleDays = 3;

private:
    ClassroomCard* m_card = nullptr;
};

} // namespace kadenzo
