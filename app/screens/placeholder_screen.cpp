/*
 * Shows a plain background with a column of buttons in place of a real page. The constructor puts
 * a stretch into the layout first, so the buttons that addAction() appends gather at the bottom in
 * the order they were added.
 */
#include "screens/placeholder_screen.h"

#include "utils/theme.h"

#include <QDebug>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kadenzo
{

PlaceholderScreen::PlaceholderScreen(const QString& className, QWidget* parent) : QWidget(parent)
{
    setObjectName(className);
    qInfo().noquote() << QStringLiteral("%1 is not built yet; an empty page stands in").arg(className);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 36);
    layout->addStretch();
}

void PlaceholderScreen::addAction(const QString& title, std::function<void()> action)
{
    auto* button = new QPushButton(title, this);
    button->setObjectName(QStringLiteral("placeholderAction"));
    button->setFont(Theme::font(Theme::TextStyle::titleMedium));
    button->setMinimumHeight(48);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: "
                       "24px; padding: 0 24px; }")
            .arg(Theme::accentBlue.name()));
    // The action must be callable: an empty std::function would throw on the press.
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    // The cast holds because the constructor installs a QVBoxLayout; a different layout there has
    // to change this line too.
    static_cast<QVBoxLayout*>(layout())->addWidget(button);
}

void PlaceholderScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::pageBackground);
}

} // namespace kadenzo
