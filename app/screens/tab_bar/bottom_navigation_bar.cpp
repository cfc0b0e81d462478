/*
 * Paints the tab bar by hand and turns a mouse release into the index of the tab under it.
 * itemRect() is the shared geometry: painting, hit testing and the placing of the profile image
 * all use it. The first three tabs are pixmaps filled by loadImages(), and the last is a child
 * widget handed in through setProfileImage(). A tap does not move the selection here: it is
 * emitted, and the owner answers with setSelectedIndex().
 */
#include "screens/tab_bar/bottom_navigation_bar.h"

#include <QResizeEvent>

#include "screens/tab_bar/profile_tab_image.h"
#include "screens/tab_bar/tab_bar_item.h"
#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

namespace
{
constexpr int kHeight = 64;
constexpr int kImageSize = 23;
constexpr int kImageGap = 4;
} // namespace

BottomNavigationBar::BottomNavigationBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bottomNavigationBar"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
}

// The index is stored as given. One outside 0 to 3 highlights no tab.
void BottomNavigationBar::setSelectedIndex(int index)
{
    m_selected = index;
    if (m_profileImage)
    {
        // The profile tab is the last one, so its image is told separately. It paints its own ring
        // and does not read m_selected.
        m_profileImage->setSelected(index == kTabBarItemCount - 1);
    }
    update();
}

void BottomNavigationBar::loadImages(double devicePixelRatio)
{
    // The app context's image service must exist before this is called.
    AssetImageService& service = *appContext().images;
    const auto tabImage = [&](const QString& file)
    { return service.pixmap(appAsset(QStringLiteral("assets/images/tabs/") + file, devicePixelRatio)); };
    for (int i = 0; i < 3; ++i)
    {
        const QString name = tabBarItemImageName(TabBarItem(i));
        m_images[i] = tabImage(name + QStringLiteral("-tab.png"));
        m_activeImages[i] = tabImage(name + QStringLiteral("-tab-active.png"));
    }
    update();
}

QRect BottomNavigationBar::itemRect(int index) const
{
    // Whole-number division: at 375 wide each tab gets 93 pixels and tab 3 starts at 279. The
    // rectangle starts at y 1, below the border line.
    const int itemWidth = width() / kTabBarItemCount;
    return QRect(index * itemWidth, 1, itemWidth, height() - 1);
}

QSize BottomNavigationBar::sizeHint() const
{
    return QSize(375, kHeight);
}

void BottomNavigationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    painter.fillRect(rect(), Theme::pageBackground);
    painter.fillRect(QRect(0, 0, width(), 1), Theme::tabBarBorder);
    const QFont font = Theme::font(Theme::TextStyle::bodySmall);
    painter.setFont(font);
    const AppLocalizations& texts = localizations(this);
    const int labelHeight = QFontMetrics(font).height();
    // Centres image, gap and label as one block: with a label 17 high, (64 - 23 - 4 - 17) / 2 =
    // 10. contentTop() repeats this sum for the profile image, so the two must change together.
    const int contentTop = (height() - kImageSize - kImageGap - labelHeight) / 2;
    for (int i = 0; i < kTabBarItemCount; ++i)
    {
        const QRect item = itemRect(i);
        const bool active = i == m_selected;
        const QRectF image(item.center().x() - kImageSize / 2.0, contentTop, kImageSize, kImageSize);
        if (i < 3)
        {
            const QPixmap& pixmap = active ? m_activeImages[i] : m_images[i];
            // Until the images are loaded, or if one is missing, the tab shows its label alone.
            if (!pixmap.isNull())
            {
                painter.drawPixmap(image, pixmap, QRectF(pixmap.rect()));
            }
        }
        else if (!m_profileImage)
        {
            // Without a profile image an empty ring holds its place. It is 24 high where the
            // pixmaps are 23, so moving it up by 0.5 keeps the centres level.
            const double side = ProfileTabImage::kSize;
            ProfileTabImage::paintRing(
                painter, QRectF(item.center().x() - side / 2, contentTop - 0.5, side, side), active, false);
        }
        painter.setPen(active ? Theme::accentBlue : Theme::disabled);
        painter.drawText(QRect(item.left(), contentTop + kImageSize + kImageGap, item.width(), labelHeight),
                         Qt::AlignHCenter | Qt::AlignTop, tabBarItemLabel(TabBarItem(i), texts));
    }
}

int BottomNavigationBar::contentTop() const
{
    const int labelHeight = QFontMetrics(Theme::font(Theme::TextStyle::bodySmall)).height();
    return (height() - kImageSize - kImageGap - labelHeight) / 2;
}

void BottomNavigationBar::setProfileImage(ProfileTabImage* image)
{
    // The bar owns the image, so the previous one is deleted at once. `image` must therefore not
    // be the one already held. Null just removes it.
    delete m_profileImage;
    m_profileImage = image;
    if (m_profileImage)
    {
        // Changing the parent hides a widget, so show() has to follow.
        m_profileImage->setParent(this);
        m_profileImage->setSelected(m_selected == kTabBarItemCount - 1);
        m_profileImage->show();
        placeProfileImage();
    }
    update();
}

void BottomNavigationBar::placeProfileImage()
{
    if (!m_profileImage)
    {
        return;
    }
    // The image's own box has 2 pixels around the circle for the dot.
    const QRect item = itemRect(kTabBarItemCount - 1);
    // At 375 wide, tab 3 has its centre at x 325, so the image goes to 325 - 12 - 2 = 311.
    m_profileImage->move(item.center().x() - ProfileTabImage::kSize / 2 - 2, contentTop() - 2);
}

void BottomNavigationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The tab width follows the bar's width, so the image has to move with it.
    placeProfileImage();
}

void BottomNavigationBar::mousePressEvent(QMouseEvent* event)
{
    // Taken, so the release comes here too (also through the canvas).
    event->accept();
}

void BottomNavigationBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The release position alone decides, wherever the press was. A release outside the tabs, such
    // as on the border line, emits nothing.
    for (int i = 0; i < kTabBarItemCount; ++i)
    {
        if (itemRect(i).contains(event->position().toPoint()))
        {
            emit tapped(i);
            return;
        }
    }
}

void BottomNavigationBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        // A repaint is enough, because paintEvent fetches the labels anew each time.
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace kadenzo
