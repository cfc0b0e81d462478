/*
 * Builds the common frame of the settings pages by nesting layouts: a scrolling column inside an
 * outer layout, which the page scaffold wraps with the top bar. Derived pages fill the column from
 * their own constructors, once this one has created it. Bottom buttons go into the outer layout
 * instead, so they stay put while the column scrolls.
 */
#include "screens/settings/settings_page.h"

#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo
{

SettingsPage::SettingsPage(const QString& title, TopBarStyle leftStyle, QWidget* parent) : QWidget(parent)
{
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("pageBody"));
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("pageColumn"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kSideMargin, 8, kSideMargin, 24);
    m_column->setSpacing(12);
    m_scroll = new QScrollArea(body);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The column takes the viewport's width, needed as there is no horizontal scroll bar, and at
    // least its height, which lets a page's closing stretch take up the spare room.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column's layout is already installed here, as QScrollArea requires; the scroll area now
    // owns `content`.
    m_scroll->setWidget(content);
    QPalette background = m_scroll->viewport()->palette();
    background.setColor(QPalette::Window, Theme::pageBackground);
    m_scroll->viewport()->setPalette(background);
    m_scroll->viewport()->setAutoFillBackground(true);
    m_outer = new QVBoxLayout(body);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    // Stretch 1 gives the scroll area the spare height, so a button row added later keeps its
    // natural height.
    m_outer->addWidget(m_scroll, 1);

    PageScaffoldOptions options;
    options.title = title;
    options.leftStyle = leftStyle;
    m_scaffold = new PageScaffold(body, std::move(options), this);
    // The scaffold may have no title label, hence the null check.
    if (StyledLabel* titleLabel = m_scaffold->titleLabel())
    {
        titleLabel->setObjectName(QStringLiteral("pageTitle"));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
}

QWidget* SettingsPage::closeButton() const
{
    return m_scaffold->leadingControl();
}

KadenzoButton* SettingsPage::addBottomButton(const QString& text)
{
    auto* button = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, text);
    button->setObjectName(QStringLiteral("bottomButton"));
    auto* row = new QHBoxLayout();
    row->setContentsMargins(kSideMargin, 8, kSideMargin, 20);
    row->addWidget(button);
    // Adding the row to the outer layout also gives the button its parent, the page body. A second
    // call would put another row below the first.
    m_outer->addLayout(row);
    return button;
}

// Only creates the label; the caller still has to add it to a layout.
StyledLabel* SettingsPage::heading(const QString& text, QWidget* parent)
{
    auto* label = new StyledLabel(Theme::TextStyle::titleMedium, parent);
    label->setText(text);
    label->setColor(Theme::darkText);
    return label;
}

StyledLabel* SettingsPage::paragraph(const QString& text, QWidget* parent)
{
    auto* label = new StyledLabel(Theme::TextStyle::bodyMedium, parent);
    label->setText(text);
    label->setColor(Theme::text);
    return label;
}

} // namespace kadenzo
