#pragma once

#include "models/classes/profile_list.h"
#include "models/enums/button_action.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace kadenzo
{

class FollowModel;
class KadenzoButton;
class ProfilePictureWidget;
class ScreenFactory;
class StyledLabel;

// One person in the social lists: the round picture (with the mute or block
// mark), the name with the place below it, the follow button in the look of
// its action and, for a follow request, the cross that rejects it. The
// buttons go through the follow model; a tap on the picture or the name
// opens the person's profile. The row keeps its record and redraws from it
// on update(). UI thread.
class FollowItemWidget : public QWidget
{
    Q_OBJECT
public:
    FollowItemWidget(ProfileRef user, bool isRequest, FollowModel& model, ScreenFactory& screens,
                     QWidget* parent = nullptr);

    const ProfileRef& user() const { return m_user; }
    bool isRequest() const { return m_isRequest; }
    // The action of the follow button, none for the signed-in user's own entry.
    std::optional<ButtonAction> action() const;
    // Null when absent.
    KadenzoButton* followButton() const { return m_follow; }
    KadenzoButton* rejectButton() const { return m_reject; }
    ProfilePictureWidget* picture() const { return m_picture; }
    QString name() const;
    QString location() const;

    // Shows the record's current state.
    void update();

    static constexpr int kPictureSide = 50;
    static constexpr int kHeight = 62;

    // One line each for name and place: the row's height never depends on its width.
    bool hasHeightForWidth() const override { return false; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPicture();

    ProfileRef m_user;
    bool m_isRequest;
    FollowModel& m_model;
    ScreenFactory& m_screens;
    QHBoxLayout* m_row;
    QWidget* m_pictureBox;
    ProfilePictureWidget* m_picture = nullptr;
    StyledLabel* m_name;
    StyledLabel* m_location;
    KadenzoButton* m_follow = nullptr;
    KadenzoButton* m_reject = nullptr;
    // What the picture shows, to redraw it only when it changes.
    std::optional<QString> m_shownUrl;
    int m_shownOverlay = -1;
};

} // namespace kadenzo
