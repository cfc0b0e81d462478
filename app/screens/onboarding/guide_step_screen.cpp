/*
 * Provides a plain page that its creator fills with buttons, widgets and a back action after
 * construction. Buttons and widgets share one column and appear in the order they were added,
 * while an optional corner widget floats above the layout. The back control and a back request
 * both end in handleBackRequest(), so they behave alike.
 */
#include "screens/onboarding/guide_step_screen.h"

#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kadenzo
{

GuideStepScreen::GuideStepScreen(const QString& className, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(className);
    qInfo().noquote() << QStringLiteral("%1 stands in its least form").arg(className);
    auto* content = new QWidget();
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(12);
    // This stretch stays the last item of the column and takes up the spare height, which keeps
    // the content at the top.
    m_column->addStretch(1);
    PageScaffoldOptions options;
    options.title = title;
    // The scaffold's own back button is turned off because the page puts in one that runs
    // handleBackRequest().
    options.implyBackButton = false;
    options.leftStyle = std::nullopt;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new PageScaffold(content, options);
    layout->addWidget(scaffold);
    // The back control leads the top bar, as the bar's own would, so the
    // title starts right of it.
    auto* back = new TopBarIconButton(
        TopBarIconButton::Icon::back, [this] { handleBackRequest(); }, scaffold->topBar());
    back->setObjectName(QStringLiteral("backButton"));
    back->setFixedSize(back->sizeHint());
    if (auto* bar = qobject_cast<QHBoxLayout*>(scaffold->topBar()->layout()))
    {
        bar->insertWidget(0, back);
    }
}

void GuideStepScreen::addAction(const QString& name, const QString& title, std::function<void()> action)
{
    auto* button = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, title);
    button->setObjectName(name);
    button->setOnPressed(std::move(action));
    button->setMaximumWidth(376);
    // Inserts just before the closing stretch. With only the stretch present count() is 1 and the
    // button lands at index 0; the next one finds 2 and lands at index 1.
    m_column->insertWidget(m_column->count() - 1, button, 0, Qt::AlignHCenter);
}

void GuideStepScreen::addContent(QWidget* content)
{
    m_column->insertWidget(m_column->count() - 1, content);
}

void GuideStepScreen::setCornerWidget(QWidget* corner)
{
    // The page owns its corner widget: the previous one is deleted here and the new one, which
    // must not be null, becomes a child below.
    delete m_corner;
    m_corner = corner;
    corner->setParent(this);
    corner->move(width() - corner->width(), 0);
    corner->raise();
    // Changing the parent hides a widget, so it has to be shown again.
    corner->show();
}

void GuideStepScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_corner)
    {
        // No layout manages the corner widget, so it is moved by hand on each resize. On a page
        // 800 wide, a corner widget 50 wide goes to x = 750.
        m_corner->move(width() - m_corner->width(), 0);
        m_corner->raise();
    }
}

void GuideStepScreen::setBackAction(std::function<void()> action)
{
    m_back = std::move(action);
}

bool GuideStepScreen::handleBackRequest()
{
    // A set action replaces the pop entirely, so it has to do any navigation itself.
    if (m_back)
    {
        m_back();
    }
    else if (Navigator* navigator = Navigator::of(this))
    {
        navigator->pop();
    }
    // The result is true even when there was neither an action nor a navigator.
    return true;
}

} // namespace kadenzo
