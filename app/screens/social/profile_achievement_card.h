#pragma once

#include "models/classes/profile_list.h"

#include <QLocale>
#include <QWidget>

namespace kadenzo
{

class StyledLabel;

// The achievements summary of a profile: a rounded card with a header
// ("Achievements" and a chevron) over three rows, tension rods, drum heads
// and drum keys, each earned against possible ("100/1,224"). A tap opens the
// achievements page of the user. Without a user (signed out, or while the
// profile loads) the rows show sample numbers and the card stays inert; a
// loaded user whose activity is missing shows "-/-". UI thread.
class ProfileAchievementCard : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileAchievementCard(ProfileRef user, QWidget* parent = nullptr);

    // Shows `user` (null: none).
    void setUser(ProfileRef user);
    const ProfileRef& user() const { return m_user; }
    // The three counts as shown, in row order.
    QStringList counts() const;

    // The counts of a row for `user`'s activity, in `locale`'s grouping.
    static QStringList countsFor(const ProfileUser* user, const QLocale& locale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void show();

    ProfileRef m_user;
    QList<StyledLabel*> m_counts;
};

} // namespace kadenzo
