/*
 * Shows one person's record as a row and sends its button presses to the follow model. The
 * constructor builds the fixed parts and decides which buttons exist; update() then fills them
 * from the shared record and has to be called again whenever that record changes. Presses don't
 * alter the row themselves: they start a request, and the new state appears with the next
 * update(). The picture is the one part that is replaced rather than adjusted.
 */
#include "screens/social/follow_item_widget.h"

#include "models/state/follow_model.h"
#include "screens/social/open_profile.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/page/profile_picture_widget.h"
#include "widgets/page/styled_label.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{

// The model puts a refused change back, which the row then shows.
void settle(QObject* owner, QFuture<void> request)
{
    // Both handlers are empty because the row has nothing to do on success or failure.
    whenFinished(
        owner, std::move(request), [] {}, [](std::exception_ptr) {});
}

// An unset flag counts as false, so a record without `me` is treated as another person's.
bool flag(const std::optional<bool>& value)
{
    return value.value_or(false);
}

KadenzoButtonStyle styleOf(ButtonAction action)
{
    return isEmphasised(action) ? KadenzoButtonStyle::primaryFollow : KadenzoButtonStyle::secondaryFollow;
}

} // namespace

// `user` must not be null, as the record is read without a check. The model and the screen factory
// are kept by reference and must outlive the row.
FollowItemWidget::FollowItemWidget(ProfileRef user, bool isRequest, FollowModel& model,
                                   ScreenFactory& screens, QWidget* parent)
    : QWidget(parent), m_user(std::move(user)), m_isRequest(isRequest), m_model(model), m_screens(screens)
{
    setObjectName(QStringLiteral("followItem"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(16, 6, 16, 6);
    m_row->setSpacing(12);

    m_pictureBox = new QWidget(this);
    m_pictureBox->setFixedSize(kPictureSide, kPictureSide);
    // Clicks pass through the picture and the texts to the row itself, whose mouseReleaseEvent()
    // opens the profile.
    m_pictureBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* pictureLayout = new QVBoxLayout(m_pictureBox);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_pictureBox);

    auto* texts = new QWidget(this);
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_name = new StyledLabel(Theme::TextStyle::titleSmall, texts);
    m_name->setObjectName(QStringLiteral("followItemName"));
    m_name->setColor(Theme::darkText);
    m_location = new StyledLabel(Theme::TextStyle::bodySmall, texts);
    m_location->setObjectName(QStringLiteral("followItemLocation"));
    m_location->setColor(Theme::text);
    column->addStretch();
    column->addWidget(m_name);
    column->addWidget(m_location);
    column->addStretch();
    m_row->addWidget(texts, 1);

    // Uses the same test as action(), so a row with a follow button also has an action to show;
    // update() relies on that.
    if (!flag(m_user->me))
    {
        m_follow =
            new KadenzoButton(KadenzoButtonStyle::primaryFollow, KadenzoButtonSize::thin, QString(), this);
        m_follow->setObjectName(QStringLiteral("followButton"));
        m_follow->setOnPressed(
            [this]
            {
                // Worked out at the moment of the press, so one handler serves whatever action the
                // record calls for by then.
                if (const std::optional<ButtonAction> current = action())
                {
                    settle(this, m_model.handleButtonAction(m_user, *current));
                }
            });
        m_row->addWidget(m_follow);
    }
    if (m_isRequest)
    {
        m_reject = new KadenzoButton(KadenzoButtonStyle::secondaryFollow, KadenzoButtonSize::thin,
                                     QString(QChar(0x00D7)), this);
        m_reject->setObjectName(QStringLiteral("rejectButton"));
        // Rejecting is a fixed action, while accepting is left to the follow button, whose action
        // takes `m_isRequest` into account.
        m_reject->setOnPressed(
            [this] { settle(this, m_model.handleButtonAction(m_user, ButtonAction::rejectRequest)); });
        m_row->addWidget(m_reject);
    }
    // Comes last because it writes to the labels and buttons created above.
    update();
}

std::optional<ButtonAction> FollowItemWidget::action() const
{
    if (flag(m_user->me))
    {
        return std::nullopt;
    }
    return buttonActionFor(*m_user, m_isRequest);
}

QString FollowItemWidget::name() const
{
    return m_name->text();
}

QString FollowItemWidget::location() const
{
    // isHidden() reports the label's own state, so the answer is right even before the row is on
    // screen, when isVisible() would be false.
    return m_location->isHidden() ? QString() : m_location->text();
}

// Hides QWidget::update(): a call through a QWidget pointer merely schedules a repaint and leaves
// the contents as they are.
void FollowItemWidget::update()
{
    // Only what changed is set: a notification reaches every row.
    showPicture();
    const QString name = m_user->name.value_or(QString());
    if (m_name->text() != name)
    {
        m_name->setText(name);
    }
    const QString place = m_user->location.value_or(QString());
    if (m_location->text() != place)
    {
        m_location->setText(place);
    }
    // The label should be hidden exactly when the place is empty. A shown label with an empty
    // place compares false with true and is hidden; the next call finds true on both sides and
    // does nothing.
    if (m_location->isHidden() != place.isEmpty())
    {
        m_location->setVisible(!place.isEmpty());
    }
    if (m_follow)
    {
        const ButtonAction current = *action();
        if (m_follow->title() != title(current, appContext().texts()))
        {
            m_follow->setTitle(title(current, appContext().texts()));
        }
        if (m_follow->buttonStyle() != styleOf(current))
        {
            m_follow->setButtonStyle(styleOf(current));
        }
    }
}

void FollowItemWidget::showPicture()
{
    std::optional<ProfilePictureOverlay> overlay;
    // Mute is tested first, so a person both muted and blocked gets the mute mark.
    if (flag(m_user->mutedByMe))
    {
        overlay = ProfilePictureOverlay::mute;
    }
    else if (flag(m_user->blockedByMe))
    {
        overlay = ProfilePictureOverlay::block;
    }
    // 99 stands for no overlay and must differ from the overlay values; the initial -1 means
    // nothing has been shown yet.
    const int overlayKey = overlay ? int(*overlay) : 99;
    if (m_picture && m_shownUrl == m_user->profileThumbnailUrl && m_shownOverlay == overlayKey)
    {
        return;
    }
    // A changed address or mark needs a new widget, so a pointer obtained earlier from picture()
    // is dead after this. On the first call the pointer is null and the delete does nothing.
    delete m_picture;
    m_shownUrl = m_user->profileThumbnailUrl;
    m_shownOverlay = overlayKey;
    const QString tag = QStringLiteral("follow") + m_user->id.value_or(QStringLiteral("0"));
    m_picture = new ProfilePictureWidget(m_shownUrl, kPictureSide / 2.0, tag, false, overlay, m_pictureBox);
    m_picture->setObjectName(QStringLiteral("followItemPicture"));
    m_pictureBox->layout()->addWidget(m_picture);
}

void FollowItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so the
    // bounds test lets the user cancel by dragging off the row.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    {
        openProfile(this, m_screens, *m_user);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace kadenzo
