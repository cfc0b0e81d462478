/*
 * Shows a changing list of people while passing row widgets between two holders: the column, which
 * gets its rows from makeRow(), and m_spare, which keeps rows taken back. Each show() moves the
 * made rows to m_spare, has the column lay out the new list, and then drops the rows whose people
 * are gone. Rows are keyed by the address of the ProfileUser, so a row serves again only for the
 * same object, not for an equal copy.
 */
#include "screens/social/follow_section_widget.h"

#include "screens/social/follow_item_widget.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/page/lazy_row_column.h"
#include "widgets/page/styled_label.h"

#include <QSet>
#include <QVBoxLayout>

namespace kadenzo
{

FollowSectionWidget::FollowSectionWidget(FollowModel& model, ScreenFactory& screens, bool isRequest,
                                         QWidget* parent)
    : QWidget(parent), m_model(model), m_screens(screens), m_isRequest(isRequest)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_heading = new StyledLabel(Theme::TextStyle::titleMedium, this);
    m_heading->setObjectName(QStringLiteral("followSectionHeading"));
    m_heading->setColor(Theme::darkText);
    auto* headingRow = new QHBoxLayout();
    headingRow->setContentsMargins(16, 12, 16, 6);
    headingRow->addWidget(m_heading);
    column->addLayout(headingRow);
    m_column = new LazyRowColumn([this](qsizetype index, QWidget* parent) { return makeRow(index, parent); },
                                 FollowItemWidget::kHeight, 0, this);
    m_column->setObjectName(QStringLiteral("followSectionRows"));
    column->addWidget(m_column);
    m_seeAll = new PressableText(AppLocalization::instance().seeAllTitle(), this);
    m_seeAll->setObjectName(QStringLiteral("seeAllButton"));
    m_seeAll->setFont(Theme::font(Theme::TextStyle::titleSmall));
    m_seeAll->setColor(Theme::accentBlue);
    m_seeAll->setAction(
        [this]
        {
            if (m_onSeeAll)
            {
                m_onSeeAll();
            }
        });
    m_seeAll->hide();
    column->addSpacing(4);
    column->addWidget(m_seeAll, 0, Qt::AlignHCenter);
    column->addSpacing(4);
}

void FollowSectionWidget::show(const QString& heading, const QList<ProfileRef>& users,
                               std::function<void()> seeAll)
{
    if (m_heading->text() != heading)
    {
        m_heading->setText(heading);
    }
    // The rows made so far serve again for their people, wherever these are now.
    for (QWidget* row : m_column->takeRows())
    {
        // makeRow() returns nothing but FollowItemWidgets, so the cast holds.
        auto* item = static_cast<FollowItemWidget*>(row);
        m_spare.insert(item->user().get(), item);
    }
    // Must be set before the column is told, because makeRow() reads m_users by index.
    m_users = users;
    // An equal count can still mean another order or other people, so the rows are laid out again
    // in that case too.
    if (m_column->count() == m_users.size())
    {
        m_column->layoutRows();
    }
    else
    {
        m_column->setCount(m_users.size());
    }
    // Rows of people still listed wait, hidden, for a later turn that has
    // time to place them (the column makes rows for a short time per turn);
    // those of people gone go.
    QSet<const ProfileUser*> listed;
    // Rows that were placed again have left m_spare, as makeRow() takes them out; what remains is
    // either waiting or no longer needed.
    listed.reserve(m_users.size());
    for (const ProfileRef& user : std::as_const(m_users))
    {
        listed.insert(user.get());
    }
    for (auto it = m_spare.begin(); it != m_spare.end();)
    {
        it.value()->hide();
        if (listed.contains(it.key()))
        {
            ++it;
            continue;
        }
        // The row may be inside its own button's press: it goes later.
        it.value()->deleteLater();
        // The entry goes now although the widget lives on until the event loop deletes it, so
        // makeRow() cannot hand it out again.
        it = m_spare.erase(it);
    }
    m_onSeeAll = std::move(seeAll);
    // Equal values mean that the button's state is the opposite of the wanted one. isHidden() is
    // asked because isVisible() is also false while a parent is hidden.
    if (m_seeAll->isHidden() == bool(m_onSeeAll))
    {
        m_seeAll->setVisible(bool(m_onSeeAll));
    }
}

QWidget* FollowSectionWidget::makeRow(qsizetype index, QWidget* parent)
{
    const ProfileRef& user = m_users[index];
    // take() removes the entry as it returns it, so one widget cannot be placed twice; it gives
    // null when the person has no spare row.
    if (FollowItemWidget* row = m_spare.take(user.get()))
    {
        row->update();
        return row;
    }
    // Counts new widgets only, not rows that serve again.
    ++m_rowsMade;
    return new FollowItemWidget(user, m_isRequest, m_model, m_screens, parent);
}

QString FollowSectionWidget::heading() const
{
    return m_heading->text();
}

QList<FollowItemWidget*> FollowSectionWidget::rows() const
{
    QList<FollowItemWidget*> made;
    for (QWidget* row : m_column->madeRows())
    {
        made.append(static_cast<FollowItemWidget*>(row));
    }
    return made;
}

PressableText* FollowSectionWidget::seeAllButton() const
{
    return m_seeAll->isHidden() ? nullptr : m_seeAll;
}

} // namespace kadenzo
