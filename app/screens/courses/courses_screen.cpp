/*
 * Shows the course catalogue as a column of cards, with placeholders until there are courses, and
 * opens the appearance page from a button above them. The course model is the single source of the
 * list: a fetch hands the model to the service, and the model's change signal leads to rebuild(),
 * which replaces the cards only if something they show differs. Fetch callbacks deal only with the
 * failure view and the visibility of the list. The appearance model drives the button's style and
 * the icon's tint in the same way.
 */
#include "screens/courses/courses_screen.h"

#include "app_localizations.h"
#include "models/provider/model_registry.h"
#include "models/state/appearance_model.h"
#include "models/state/course_model.h"
#include "models/state/tab_bar_model.h"
#include "models/state/user_model.h"
#include "services/analytics/courses_analytics.h"
#include "services/api/api_error.h"
#include "services/api/courses_api_service.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/courses/sheet_music_row_widget.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/feedback/server_failure_widget.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kadenzo
{

namespace
{
const QString kAppearanceAsset = QStringLiteral("assets/images/courses/appearance-light.png");

} // namespace

// The appearance picture, tinted for the look. Drawn from the asset at the
// painter's own density: it stays sharp and in place on any screen and in
// a widget render to an image of another density.
class CoursesScreen::AppearanceIcon : public QWidget
{
public:
    explicit AppearanceIcon(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("appearanceIcon"));
        setFixedSize(kIconSize);
        // Presses pass through the picture to the button that holds it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint)
    {
        m_tint = tint;
        update();
    }
    QSize sizeHint() const override { return kIconSize; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is requested at twice the logical size or more: a painter density of 1.0
        // still gives 2.0, which is scaled down smoothly, while 3.0 stays 3.0.
        const double density = std::max(painter.device()->devicePixelRatioF(), 2.0);
        const QPixmap pixmap = tintedAssetPixmap(kAppearanceAsset, density, m_tint);
        // The target is in logical units and the source is the whole pixmap in its own pixels, so
        // the density changes the sharpness but not the 18 by 16 size.
        painter.drawPixmap(QRectF(rect()), pixmap, QRectF(pixmap.rect()));
    }

private:
    static constexpr QSize kIconSize{18, 16};
    QColor m_tint = Theme::darkText;
};

CoursesScreen::CoursesScreen(ModelRegistry& models, Services services, QWidget* parent)
    : QWidget(parent), m_models(models), m_services(std::move(services)),
      m_courses(models.get<CourseModel>()), m_tabBar(models.get<TabBarModel>()),
      m_appearanceModel(models.get<AppearanceModel>())
{
    setObjectName(QStringLiteral("CoursesScreen"));
    UserModel* user = models.get<UserModel>();
    CoursesAnalytics::coursesTapped(user && user->hasVerifiedUser(), appContext().analytics());
    // Has to exist before the first fetch below, because fetchCourses() hides it straight away.
    m_failure = new ServerFailureWidget([this] { fetchCourses(); }, this);
    m_failure->hide();
    if (m_courses && m_services.api)
    {
        if (m_courses->courses().isEmpty())
        {
            // The scroll area is not built yet at this point, which is why fetchCourses() tests
            // m_scroll before using it.
            fetchCourses();
        }
        if (m_courses->tooltips().isEmpty())
        {
            // Both handlers are empty: a failed glossary request is dropped without a message and
            // the page works on without it.
            whenFinished(
                unowned, m_services.api->getTooltips(m_courses), [] {}, [](std::exception_ptr) {});
        }
    }

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new SheetMusicRowWidget(m_courses, body), 1);
    m_appearance =
        new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regularImage, QString(), body);
    m_appearance->setObjectName(QStringLiteral("appearanceButton"));
    m_icon = new AppearanceIcon(m_appearance);
    m_appearance->setChild(m_icon);
    m_appearance->setOnPressed([this] { openAppearance(); });
    row->addWidget(m_appearance);
    column->addLayout(row);

    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 16);
    m_listLayout->setSpacing(16);
    // This stretch stays the last item of the list; rebuild() inserts the cards in front of it, so
    // a short list keeps to the top.
    m_listLayout->addStretch(1);
    m_scroll = transparentScrollArea(m_list, body);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_failure);
    column->addWidget(m_scroll, 1);
    // Keeps the failure at the top while the list is hidden.
    column->addStretch(0);

    PageScaffoldOptions options;
    options.title = localizations(this).coursesTitle();
    options.implyBackButton = false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(body, options, this));

    if (m_courses)
    {
        connect(m_courses, &StateModel::changed, this, &CoursesScreen::rebuild);
    }
    if (m_appearanceModel)
    {
        connect(m_appearanceModel, &StateModel::changed, this, &CoursesScreen::refreshAppearance);
    }
    // The signals report later changes only, so both views are brought in line once with what the
    // models hold already.
    refreshAppearance();
    rebuild();
}

CoursesScreen::~CoursesScreen() = default;

// Runs from the constructor and from the failure view's retry. It uses the api service without a
// test: the constructor calls it only with a service present, and the failure view is shown only
// after a fetch has failed.
void CoursesScreen::fetchCourses()
{
    m_failure->hide();
    // The placeholders pulse while a fetch runs, and only then.
    if (m_scroll)
    {
        m_scroll->show();
    }
    // Failures leave the lists as they are; with no course to show, the
    // page says why (the server could not be reached, or what it said).
    whenFinished(
        this, m_services.api->getCourses(m_courses), [this] { m_failure->hide(); },
        [this](std::exception_ptr error)
        {
            // With courses already held, a failure stays silent and the cards remain usable. Only
            // an empty catalogue brings up the toast and the failure view.
            if (m_courses && m_courses->courses().isEmpty())
            {
                KadenzoToast::showToast(this, ApiError::userMessage(error, appContext().texts()));
                m_failure->setFailure(error);
                m_failure->show();
                if (m_scroll)
                {
                    // Hiding the list also hides the placeholders, so nothing seems to be loading
                    // once the fetch is over; the next fetch shows it again.
                    m_scroll->hide();
                }
            }
        });
}

QList<CourseCard*> CoursesScreen::cards() const
{
    return m_cards;
}

// Works in three steps: collect the wanted entries, compare them with the cards in place, and
// replace all the cards if any entry differs. An entry without a course stands for a placeholder.
void CoursesScreen::rebuild()
{
    QList<std::optional<Course>> shown;
    if (m_courses && !m_courses->courses().isEmpty())
    {
        for (const Course& course : m_courses->courses())
        {
            // Placeholders depend on the catalogue, not on this filter: if it drops every course,
            // the list is empty rather than pulsing.
            if (course.chapterCount > 0 && !(m_courses->sheetMusicEnabled() && course.isTutorial == 1))
            {
                shown.append(course);
            }
        }
    }
    else
    {
        for (int i = 0; i < kPlaceholders; ++i)
        {
            shown.append(std::nullopt);
        }
    }
    // Cards whose course did not change stay (a running fetch keeps its box).
    QList<std::int64_t> ids;
    for (const std::optional<Course>& course : shown)
    {
        // Placeholders share the id -1, so four of them compare equal to the four already shown
        // and keep running undisturbed.
        ids.append(course ? course->id : -1);
    }
    // Equal id lists also mean equal lengths, as m_shownIds and m_cards are filled together; that
    // makes the index into m_cards below valid. On the first call m_shownIds is empty, so any
    // entry leads to new cards.
    bool same = ids == m_shownIds;
    for (int i = 0; same && i < shown.size(); ++i)
    {
        const std::optional<Course>& was = m_cards.at(i)->course();
        const std::optional<Course>& now = shown.at(i);
        // Only these fields decide whether a card is out of date. A further course field that a
        // card is to display has to be compared here too, or its changes would not appear until
        // something else differs.
        same = (!was && !now) ||
               (was && now && was->title == now->title && was->news == now->news &&
                was->chapterCount == now->chapterCount && was->earnedTensionRods == now->earnedTensionRods &&
                was->earnedDrumHeads == now->earnedDrumHeads && was->earnedDrumKeys == now->earnedDrumKeys);
    }
    if (same)
    {
        return;
    }
    for (CourseCard* card : m_cards)
    {
        if (card->isLoading())
        {
            // Its fetch ends with the card: nothing opens.
            card->hide();
        }
        // Deletion waits for the event loop, so a card whose own code led to this rebuild is not
        // destroyed while that code is still running.
        card->deleteLater();
    }
    m_cards.clear();
    m_shownIds = ids;
    for (const std::optional<Course>& course : shown)
    {
        auto* card =
            new CourseCard(course, m_courses, m_tabBar, m_services.content, m_services.coursePage, m_list);
        // The last index is the stretch: with no card yet the count is 1 and the card goes in at
        // 0, the next one at 1, which keeps the catalogue's order.
        m_listLayout->insertWidget(m_listLayout->count() - 1, card);
        m_cards.append(card);
    }
}

void CoursesScreen::refreshAppearance()
{
    // Without an appearance model the light look is used.
    const bool dark = m_appearanceModel && m_appearanceModel->isDark();
    m_appearance->setButtonStyle(dark ? KadenzoButtonStyle::tertiary : KadenzoButtonStyle::secondary);
    m_icon->setTint(dark ? QColor(Qt::white) : Theme::darkText);
}

void CoursesScreen::openAppearance()
{
    // An unset factory and a factory that returns no page end the same way, in the toast below.
    QWidget* page = m_services.appearanceScreen ? m_services.appearanceScreen() : nullptr;
    if (!page)
    {
        KadenzoToast::showToast(this, localizations(this).genericIssueFormState());
        return;
    }
    KadenzoNavigator::push(this, page);
}

} // namespace kadenzo
