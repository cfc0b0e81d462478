/*
 * Builds a toast card and shows it in an overlay. The public KadenzoToast functions go through
 * show(), which creates the widget, gives it a dismiss callback that deletes it, and hands it to
 * the inherited insert(); the base class then runs the slide, the fade and the lifetime. When the
 * exit animation ends, the base calls finishDismissal(), which runs that callback. A press dims
 * m_content, and a release inside the box runs the tap callback.
 */
#include "widgets/feedback/kadenzo_toast.h"

#include "utils/styles/theme.h"
#include "widgets/buttons/image_button.h"
#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kShadowRoom = 45; // offset 15 and twice the blur of 15 under the box
constexpr int kPadding = 16;

ImageButton* closeButton(QWidget* parent)
{
    auto* button = new ImageButton(parent);
    button->setObjectName(QStringLiteral("closeControl"));
    QPixmap pixmap = assetPixmap(QString::fromLatin1(KadenzoToastWidget::kCloseAsset), 2);
    QImage image = pixmap.toImage();
    image.setDevicePixelRatio(pixmap.devicePixelRatio());
    button->setImage(image);
    button->setFixedSize(24, 24);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

KadenzoToastWidget::KadenzoToastWidget(const QString& title, std::optional<QString> description,
                                       const QString& imageAsset, std::function<void()> onDismiss,
                                       std::function<void()> onTap, QWidget* parent)
    : TransientEntry(QMargins(0, 0, 0, kShadowRoom), parent), m_description(std::move(description)),
      m_onDismiss(std::move(onDismiss)), m_onTap(std::move(onTap)), m_content(new QWidget(this))
{
    setObjectName(QStringLiteral("kadenzoToast"));
    // Drawn with the first frame.
    assetPixmap(imageAsset, 2);
    assetPixmap(QString::fromLatin1(kCloseAsset), 2);

    auto* outer = new QVBoxLayout(this);
    // The bottom margin adds up to 69 pixels: 45 for the shadow, which lies outside the box, and
    // 24 between the content and the box's lower edge.
    outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding + 8 + kShadowRoom);
    outer->addWidget(m_content);
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    if (!m_description)
    {
        m_icon = new AssetImageView(imageAsset, QSize(38, 27), m_content);
        row->addWidget(m_icon, 0, Qt::AlignTop);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    m_title = new StyledLabel(m_description ? Theme::TextStyle::titleMedium : Theme::TextStyle::bodyLarge,
                              m_content);
    m_title->setObjectName(QStringLiteral("toastTitle"));
    if (!m_description)
    {
        m_title->setTextStyle(Theme::TextStyle::bodyLarge, 1);
    }
    m_title->setText(title);
    column->addWidget(m_title);
    if (m_description)
    {
        auto* text = new StyledLabel(Theme::TextStyle::bodyMedium, m_content);
        text->setObjectName(QStringLiteral("toastDescription"));
        text->setTextStyle(Theme::TextStyle::bodyMedium, 1);
        text->setText(*m_description);
        column->addWidget(text);
    }
    row->addLayout(column, 1);
    m_close = closeButton(m_content);
    connect(m_close, &ImageButton::clicked, this, &TransientEntry::dismiss);
    row->addWidget(m_close, 0, Qt::AlignTop);
    if (m_onTap)
    {
        setCursor(Qt::PointingHandCursor);
    }
}

QString KadenzoToastWidget::title() const
{
    return m_title->text();
}

// The height includes the 45 pixels of shadow room, as they are part of the layout's bottom
// margin, so the entry is taller than the visible box.
QRect KadenzoToastWidget::geometryFor(int overlayWidth) const
{
    return {0, 0, overlayWidth, layout()->totalHeightForWidth(overlayWidth)};
}

// Replaces the base's hide-and-delete: deleting is left to the callback, and without one the toast
// is just hidden. The callback runs from a local copy, because it may destroy the toast and with
// it m_onDismiss.
void KadenzoToastWidget::finishDismissal()
{
    hide();
    if (m_onDismiss)
    {
        const std::function<void()> onDismiss = m_onDismiss;
        onDismiss();
    }
}

void KadenzoToastWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, Theme::pageBackground, 0, 20);
}

void KadenzoToastWidget::setDown(bool down)
{
    m_down = down;
    if (down)
    {
        // The effect sits on the content because the toast itself already carries the fade effect,
        // and a widget holds one effect at a time. setGraphicsEffect() takes ownership and deletes
        // the effect it replaces, so passing null also frees the dimming.
        auto* dim = new CanvasOpacityEffect(m_content);
        dim->setOpacity(0.4);
        m_content->setGraphicsEffect(dim);
    }
    else
    {
        m_content->setGraphicsEffect(nullptr);
    }
}

void KadenzoToastWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && boxRect().contains(event->position().toPoint()))
    {
        setDown(true);
    }
}

// A tap needs both the press and the release inside the box, so sliding off before letting go
// cancels it. The tap does not dismiss the toast by itself.
void KadenzoToastWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasDown = m_down;
    setDown(false);
    if (wasDown && boxRect().contains(event->position().toPoint()) && m_onTap)
    {
        const std::function<void()> onTap = m_onTap;
        onTap();
    }
}

KadenzoToastWidget* KadenzoToast::show(QWidget* context, const QString& text,
                                       std::optional<QString> description, const QString& imageAsset,
                                       std::function<void()> onTap)
{
    // Built without a dismiss callback, since that callback needs a pointer to the finished toast;
    // it is set below, before the insert.
    auto* toast = new KadenzoToastWidget(text, std::move(description), imageAsset, {}, std::move(onTap));
    QPointer<KadenzoToastWidget> entry(toast);
    // The entry stays in the overlay until the toast asks to be removed.
    toast->m_onDismiss = [entry]
    {
        if (entry)
        {
            entry->deleteLater();
        }
    };
    // On failure insert() has already deleted the toast, so the pointer must not be used again and
    // null is returned.
    return KadenzoToastWidget::insert(context, toast) ? toast : nullptr;
}

KadenzoToastWidget* KadenzoToast::showToast(QWidget* context, const QString& text)
{
    return show(context, text, std::nullopt, QString::fromLatin1(kConnectionIssueAsset), {});
}

KadenzoToastWidget* KadenzoToast::showToastWithImage(QWidget* context, const QString& text,
                                                     const QString& imageAsset)
{
    return show(context, text, std::nullopt, imageAsset, {});
}

KadenzoToastWidget* KadenzoToast::showToastWithDescription(QWidget* context, const QString& text,
                                                           std::function<void()> onTap)
{
    // The description makes the constructor leave out the icon, so the asset passed here is not
    // shown.
    return show(context, text, QString::fromLatin1(kInvitationDescription),
                QString::fromLatin1(kConnectionIssueAsset), std::move(onTap));
}

} // namespace kadenzo
