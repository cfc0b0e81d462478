#include "screens/social/follow_section_widget.h"

#include "screens/social/follow_item_widget.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/page/styled_label.h"

#include <QSet>
#include <QVBoxLayout>

namespace kadenzo
{

FollowSectionWidget::FollowSectionWidget(FollowModel& model, bool isRequest, QWidget* parent)
    : QWidget(parent), m_model(model), m_isRequest(isRequest)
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
    m_rows = new QVBoxLayout();
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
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
    QSet<const ProfileUser*> wanted;
    wanted.reserve(users.size());
    for (const ProfileRef& user : users)
    {
        wanted.insert(user.get());
    }
    for (auto it = m_byUser.begin(); it != m_byUser.end();)
    {
        if (!wanted.contains(it.key()))
        {
            // The row may be inside its own button's press: it goes later.
            FollowItemWidget* gone = it.value();
            m_rows->removeWidget(gone);
            gone->hide();
            gone->deleteLater();
            it = m_byUser.erase(it);
        }
        else
        {
            ++it;
        }
    }
    QList<FollowItemWidget*> order;
    order.reserve(users.size());
    for (const ProfileRef& user : users)
    {
        FollowItemWidget*& row = m_byUser[user.get()];
        if (!row)
        {
            row = new FollowItemWidget(user, m_isRequest, m_model, this);
            ++m_rowsMade;
        }
        else
        {
            row->update();
        }
        order.append(row);
    }
    if (order != m_order)
    {
        // Only the rows out of place move.
        for (int i = 0; i < order.size(); ++i)
        {
            if (m_rows->indexOf(order[i]) != i)
            {
                m_rows->removeWidget(order[i]);
                m_rows->insertWidget(i, order[i]);
            }
        }
        m_order = order;
    }
    m_onSeeAll = std::move(seeAll);
    if (m_seeAll->isHidden() == bool(m_onSeeAll))
    {
        m_seeAll->setVisible(bool(m_onSeeAll));
    }
}

QString FollowSectionWidget::heading() const
{
    return m_heading->text();
}

QList<FollowItemWidget*> FollowSectionWidget::rows() const
{
    return m_order;
}

PressableText* FollowSectionWidget::seeAllButton() const
{
    return m_seeAll->isHidden() ? nullptr : m_seeAll;
}

} // namespace kadenzo
