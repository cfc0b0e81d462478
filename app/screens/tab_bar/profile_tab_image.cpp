/*
 * Stacks two children in a small square: the profile picture, and above it an overlay that paints
 * the ring and the dot. The overlay keeps no state and asks its owner for the selection and the
 * dot on each paint, so a state change needs just a repaint. refresh() runs once on construction
 * and then on each change of the user model, and replaces the picture when its address differs.
 * paintRing() is static so the bar can draw a ring without an image.
 */
#include "screens/tab_bar/profile_tab_image.h"

#include "models/state/user_model.h"
#include "utils/styles/theme.h"
#include "widgets/page/profile_picture_widget.h"

namespace kadenzo
{

namespace
{
constexpr double kRing = 1.5;
constexpr double kDot = 7;

// The ring and the dot, above the picture.
class RingOverlay : public QWidget
{
public:
    explicit RingOverlay(ProfileTabImage* owner) : QWidget(owner), m_owner(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(owner->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        ProfileTabImage::paintRing(painter, QRectF(2, 2, ProfileTabImage::kSize, ProfileTabImage::kSize),
                                   m_owner->isSelected(), m_owner->showsDot());
    }

private:
    // Stays valid because the overlay is the owner's child and is destroyed with it.
    ProfileTabImage* m_owner;
};
} // namespace

ProfileTabImage::ProfileTabImage(UserModel* user, QWidget* parent) : QWidget(parent), m_user(user)
{
    setObjectName(QStringLiteral("profileTabImage"));
    // Room for the dot beyond the circle.
    setFixedSize(kSize + 4, kSize + 4);
    // Clicks fall through to the bar beneath, which works out the tab from the position.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    refresh();
    if (m_user)
    {
        connect(m_user, &UserModel::changed, this, &ProfileTabImage::refresh);
    }
}

void ProfileTabImage::setSelected(bool selected)
{
    m_selected = selected;
    if (m_ring)
    {
        m_ring->update();
    }
}

bool ProfileTabImage::showsDot() const
{
    // m_user becomes null by itself if the model is destroyed, which then reads as no dot.
    return m_user && m_user->hasUnreadNotifications();
}

void ProfileTabImage::refresh()
{
    std::optional<QString> url;
    if (m_user && m_user->user())
    {
        url = m_user->user()->profileThumbnailUrl;
    }
    // The first call gets in even without an address, as there is no picture yet. That also
    // creates m_ring, which the last line of this method relies on.
    if (!m_picture || url != m_url)
    {
        delete m_picture;
        m_url = url;
        // 24 / 2 - 1.5 = 10.5, half the width inside the ring.
        m_picture = new ProfilePictureWidget(m_url, kSize / 2.0 - kRing, QStringLiteral("profile-tab"), false,
                                             std::nullopt, this);
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture->move(2 + int(kRing), 2 + int(kRing));
        m_picture->show();
        if (!m_ring)
        {
            m_ring = new RingOverlay(this);
        }
        // A new child lies above its older siblings, so without this a replaced picture would
        // cover the ring.
        m_ring->raise();
        m_ring->show();
    }
    update();
    m_ring->update();
}

void ProfileTabImage::paintRing(QPainter& painter, const QRectF& box, bool selected, bool dot)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(selected ? Theme::accentBlue : Theme::disabled, kRing));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path. Moving the path in by half the pen width, 0.75, keeps the
    // whole ring inside `box`.
    painter.drawEllipse(box.adjusted(kRing / 2, kRing / 2, -kRing / 2, -kRing / 2));
    if (dot)
    {
        painter.setPen(QPen(Theme::pageBackground, 1));
        painter.setBrush(Theme::tutorial);
        // For the overlay's box from 2 to 26 the dot spans x 21 to 28 and y 0 to 7, which is why
        // the widget is 4 larger than the circle.
        painter.drawEllipse(QRectF(box.right() - kDot + 2, box.top() - 2, kDot, kDot));
    }
    painter.restore();
}

} // namespace kadenzo
