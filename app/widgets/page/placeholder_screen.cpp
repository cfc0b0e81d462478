/*
 * Puts an empty body into a page scaffold that fills the widget, and lets the caller add buttons
 * to that body afterwards. The scaffold gets only a background colour, so its defaults apply: a
 * top bar without a title, and a back control when the page can be popped.
 */
#include "widgets/page/placeholder_screen.h"

#include "utils/styles/theme.h"
#include "widgets/page/page_scaffold.h"

#include <QDebug>
#include <QPushButton>
#include <QVBoxLayout>

namespace kadenzo
{

PlaceholderScreen::PlaceholderScreen(const QString& className, QWidget* parent) : QWidget(parent)
{
    setObjectName(className);
    qInfo().noquote() << QStringLiteral("%1 is not built yet; an empty page stands in").arg(className);
    m_body = new QWidget();
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(20, 20, 20, 36);
    // The stretch comes first, so buttons added later gather at the bottom, 36 pixels above the
    // edge, each new one below the last.
    column->addStretch();
    PageScaffoldOptions options;
    options.backgroundColor = Theme::pageBackground;
    m_scaffold = new PageScaffold(m_body, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
}

// `action` must not be empty: the click calls it unchecked. The cast to QVBoxLayout relies on the
// layout the constructor gives the body.
void PlaceholderScreen::addAction(const QString& title, std::function<void()> action)
{
    auto* button = new QPushButton(title, m_body);
    button->setObjectName(QStringLiteral("placeholderAction"));
    button->setFont(Theme::font(Theme::TextStyle::titleMedium));
    button->setMinimumHeight(48);
    button->setCursor(Qt::PointingHandCursor);
    // The radius of 24 is half the minimum height of 48, which rounds the ends fully.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: "
                       "24px; padding: 0 24px; }")
            .arg(Theme::accentBlue.name()));
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    static_cast<QVBoxLayout*>(m_body->layout())->addWidget(button);
}

} // namespace kadenzo
