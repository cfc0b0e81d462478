#pragma once

#include "models/classes/profile_list.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

class FollowModel;
class KadenzoButton;
class ModelRegistry;
class ScreenFactory;

// The counts and the main button of a profile: the following and follower
// counts (the loaded list's total, else the profile's count, else "-"),
// each opening its follow list; for another user the overflow button of
// the action sheet; then "Edit Profile" on the own profile or the follow
// button, whose finished action runs `changed`. It follows the follow
// model. The parts share one line while their labels fit it with their
// padding; otherwise the main button takes a line of its own below, and
// counts that would still be cut lose their side padding. UI thread.
class ProfileInfoRow : public QWidget
{
    Q_OBJECT
public:
    ProfileInfoRow(ModelRegistry& models, ScreenFactory& screens, bool own, ProfileRef profile,
                   std::function<void()> changed, QWidget* parent = nullptr);

    KadenzoButton* followingButton() const { return m_following; }
    KadenzoButton* followersButton() const { return m_followers; }
    KadenzoButton* mainButton() const { return m_main; }
    QWidget* overflowButton() const { return m_overflow; }

    // A count as shown: the list's total, else the profile's, else "-".
    static QString countText(FollowModel* follow, const ProfileUser* profile, bool following);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Whether the main button has a line of its own.
    bool isWrapped() const { return m_wrapped; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The parts of the first line (both counts, then the overflow button).
    QList<QWidget*> countParts() const;
    // The first line's parts, then the main button.
    QList<QWidget*> allParts() const;
    // Whether all parts fit one line of `width` with their padding.
    bool fitsOneLine(int width) const;
    int lineHeight() const;
    // Places the parts in the row's width.
    void arrange();
    void placeLine(const QList<QWidget*>& parts, int top, int width);
    void refresh();
    void openList(bool following);
    void mainPressed();

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    FollowModel* m_follow;
    bool m_own;
    ProfileRef m_profile;
    std::function<void()> m_changed;
    KadenzoButton* m_following;
    KadenzoButton* m_followers;
    KadenzoButton* m_main;
    QWidget* m_overflow = nullptr;
    bool m_busy = false;
    bool m_wrapped = false;
};

} // namespace kadenzo
