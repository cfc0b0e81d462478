/*
 * Keeps a column of homework cards in step with the homework model. The constructor builds the
 * tabs, the scroll area and the top bar once; after that `rebuild` runs on a tab switch and on the
 * model's `changed` signal, works out which homework the tab shows, and reuses, drops or creates
 * cards to match. Cards are reused so that half-typed text survives a change elsewhere in the
 * model. Adding homework goes through the model, and the new card appears when its signal leads
 * back to `rebuild`.
 */
#include "screens/classroom/homework_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "screens/classroom/homework_assignment_screen.h"
#include "screens/classroom/homework_widget.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/tap_area.h"
#include "widgets/classroom/add_homework_dialog.h"
#include "widgets/classroom/homework_parts.h"
#include "widgets/classroom/no_homework_widget.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kadenzo
{

// `m_model` is a reference taken from the registry's pointer, so the registry must already hold a
// HomeworkModel, and that model must outlive the screen.
HomeworkScreen::HomeworkScreen(ModelRegistry& models, ScreenFactory& screens, CourseContent* content,
                               std::optional<QString> enrollmentId, QWidget* parent)
    : QWidget(parent), m_model(*models.get<HomeworkModel>()), m_courses(models.get<CourseModel>()),
      m_models(models), m_screens(screens), m_content(content), m_enrollmentId(std::move(enrollmentId))
{
    setObjectName(QStringLiteral("homeworkScreen"));
    auto* body = new QWidget;
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(16, 8, 16, 0);
    outer->setSpacing(12);
    // The control's index is cast straight to HomeworkListType, and back again in `showTab`, so
    // the items must stay in the enum's order: 0 is Active, 1 is Archived.
    m_tabs = new KadenzoSegmentedControl(
        {ControlItem(QStringLiteral("Active")), ControlItem(QStringLiteral("Archived"))}, 0,
        [this](int index) { showTab(HomeworkListType(index)); }, body);
    m_tabs->setObjectName(QStringLiteral("homeworkTabs"));
    outer->addWidget(m_tabs);
    auto* list = new QWidget;
    m_column = new QVBoxLayout(list);
    m_column->setContentsMargins(0, 0, 0, 16);
    m_column->setSpacing(16);
    // The stretch stays last and holds a short list at the top; `rebuild` inserts at indexes
    // counted from 0, which land before it.
    m_column->addStretch(1);
    QScrollArea* scroll = transparentScrollArea(list, body);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll, 1);

    PageScaffoldOptions options;
    options.title = QStringLiteral("Homework");
    options.backgroundColor = Theme::pageBackground;
    if (m_enrollmentId)
    {
        auto* add = new TapArea(new AssetImageView(QString::fromLatin1(kAddHomeworkIcon), QSize(28, 28)),
                                [this] { addPressed(); });
        add->setObjectName(QStringLiteral("addHomework"));
        m_addButton = add;
        options.rightWidget = add;
        options.rightWidth = 56;
    }
    m_scaffold = new PageScaffold(body, options, this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scaffold);

    connect(&m_model, &HomeworkModel::changed, this, &HomeworkScreen::rebuild);
    // The page on top (this one or the picker) tells of a failure.
    connect(&m_model, &HomeworkModel::failed, this,
            [this]
            {
                if (isVisible())
                {
                    HomeworkParts::showFailure(this);
                }
            });
    // The signal tells only of later changes, so what the model holds now is shown here, once
    // `m_column` exists.
    rebuild();
}

QList<HomeworkWidget*> HomeworkScreen::cards() const
{
    QList<HomeworkWidget*> result;
    for (const QPointer<HomeworkWidget>& card : m_cards)
    {
        if (card)
        {
            result.append(card);
        }
    }
    return result;
}

NoHomeworkWidget* HomeworkScreen::emptyState() const
{
    return m_empty;
}

void HomeworkScreen::showTab(HomeworkListType tab)
{
    m_tab = tab;
    m_tabs->setSelectedIndex(int(tab));
    rebuild();
}

void HomeworkScreen::rebuild()
{
    // The homework to show, in order.
    QList<HomeworkModel::Homework> shown;
    const bool loaded = m_model.homeworkList().has_value();
    // The current homework shows even before the list has loaded; the archived ones have to wait
    // for it.
    if (m_tab == HomeworkListType::active)
    {
        if (m_model.currentHomework())
        {
            shown.append(m_model.currentHomework());
        }
    }
    else if (loaded)
    {
        for (const HomeworkModel::Homework& homework : *m_model.homeworkList())
        {
            if (!homework->active)
            {
                shown.append(homework);
            }
        }
        // Homework created on 1, 5 and 3 March comes out as 5, 3, 1. The stable sort leaves equal
        // times in the model's order.
        std::stable_sort(shown.begin(), shown.end(),
                         [](const HomeworkModel::Homework& a, const HomeworkModel::Homework& b)
                         { return a->createdAt > b->createdAt; });
    }

    // Cards of homework still shown stay (with what is typed in them).
    QList<QPointer<HomeworkWidget>> kept;
    for (const QPointer<HomeworkWidget>& card : std::as_const(m_cards))
    {
        if (!card)
        {
            continue;
        }
        // Being in `shown` is not enough on the Active tab: when the current homework has turned
        // inactive, its card is dropped and built anew below, because a card chooses between an
        // editable note field and plain note text only in its constructor.
        if (shown.contains(card->homework()) &&
            card->homework()->active == (m_tab == HomeworkListType::active))
        {
            kept.append(card);
        }
        else
        {
            // Deletion is deferred because a rebuild can start from inside one of the card's own
            // handlers. Until then the card is still a child of the list, so it is hidden as well
            // as taken out of the layout.
            m_column->removeWidget(card);
            card->hide();
            card->deleteLater();
        }
    }
    m_cards.clear();
    for (int i = 0; i < shown.size(); ++i)
    {
        HomeworkWidget* card = nullptr;
        for (const QPointer<HomeworkWidget>& candidate : kept)
        {
            if (candidate->homework() == shown[i])
            {
                card = candidate;
            }
        }
        if (card == nullptr)
        {
            card = new HomeworkWidget(m_model, m_courses, m_content, m_screens, shown[i], m_enrollmentId,
                                      i == 0);
            // Connected once, at creation. A kept card still has its connection, and a second one
            // would open the picker twice per press.
            connect(card, &HomeworkWidget::addAssignmentRequested, this, &HomeworkScreen::openPicker);
        }
        else
        {
            card->refresh();
        }
        m_column->insertWidget(i, card);
        card->show();
        m_cards.append(card);
    }

    if (m_empty)
    {
        // The empty state is made afresh each time since it takes the tab in its constructor. Its
        // own add button can lead here through `addPressed` and `showTab`, so it must outlive this
        // call; the pointer is cleared at once so that `emptyState` does not return the outgoing
        // widget.
        m_column->removeWidget(m_empty);
        m_empty->hide();
        m_empty->deleteLater();
        m_empty = nullptr;
    }
    if (loaded && shown.isEmpty())
    {
        m_empty = new NoHomeworkWidget([this] { addPressed(); }, m_tab == HomeworkListType::archived,
                                       m_enrollmentId.has_value());
        m_column->insertWidget(0, m_empty);
    }
}

void HomeworkScreen::addPressed()
{
    // An active homework has to be archived first. `addPressed` then runs a second time: with no
    // active homework left it goes on to create one, otherwise it asks again.
    if (m_model.currentHomework() && m_model.currentHomework()->active)
    {
        QPointer<HomeworkScreen> self(this);
        AddHomeworkDialog::show(this,
                                [self]
                                {
                                    if (!self)
                                    {
                                        return;
                                    }
                                    // The dialog's answer and the archiving both come later, when
                                    // the screen may be gone, hence the guarded pointer in each
                                    // callback.
                                    self->m_model.archiveActiveHomework().then(self,
                                                                               [self]
                                                                               {
                                                                                   if (self)
                                                                                   {
                                                                                       self->addPressed();
                                                                                   }
                                                                               });
                                });
        return;
    }
    // Switches tabs first, because the new homework's card belongs on Active.
    if (m_tab == HomeworkListType::archived)
    {
        showTab(HomeworkListType::active);
    }
    m_model.createNewHomework();
}

void HomeworkScreen::openPicker()
{
    // The picker reports nothing back to this page, which learns of changes through the model's
    // `changed` signal.
    KadenzoNavigator::push(this, new HomeworkAssignmentScreen(m_models));
}

} // namespace kadenzo
