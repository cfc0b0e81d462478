/*
 * Builds the root widget around one navigator whose first page is a holder, and swaps the
 * first-run guide and the main layout inside that holder. Model signals drive it: an onboarding
 * change reruns showHome, a language change reruns applyLocale. The constructor loads the text
 * table before it creates the first page. Back requests from keys, mouse or callers meet in
 * handleBack, which reads the navigators from appContext. The chapter pages first look the chapter
 * up asynchronously, then present it on the root navigator.
 */
#include "kadenzo_app.h"

#include "app_screen_factory.h"
#include "models/database/course.h"
#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/language_model.h"
#include "models/state/onboarding_model.h"
#include "screens/courses/chapter_info_screen.h"
#include "screens/courses/earned_achievement_screen.h"
#include "screens/main_layout.h"
#include "screens/onboarding/onboarding_screen.h"
#include "services/api/course_content.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "utils/text/app_locale.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace kadenzo
{

KadenzoApp::KadenzoApp(ModelRegistry& models, ScreenFactory& screens, ShellServices services,
                       std::function<void()> afterFirstFrame, QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens), m_services(services),
      m_onboarding(models.get<OnboardingModel>()), m_language(models.get<LanguageModel>()),
      m_homeHolder(new QWidget()), m_afterFirstFrame(std::move(afterFirstFrame))
{
    setObjectName(QStringLiteral("KadenzoApp"));
    // Escape and Back reach the root even when no page holds the focus.
    setFocusPolicy(Qt::StrongFocus);
    appContext().root = this;
    // Runs before any page exists, so the pages showHome builds below find the text table already
    // loaded.
    applyLocale();
    m_homeHolder->setObjectName(QStringLiteral("home"));
    auto* holderLayout = new QVBoxLayout(m_homeHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(m_homeHolder, this);
    m_navigator->setObjectName(QStringLiteral("applicationKey"));
    // handleBack finds the root navigator through this entry, not through m_navigator.
    appContext().applicationKey = m_navigator;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);

    // Without an onboarding model the guide is never due, and showHome goes straight to the main
    // layout.
    if (m_onboarding)
    {
        connect(m_onboarding, &StateModel::changed, this, &KadenzoApp::showHome);
    }
    if (m_language)
    {
        connect(m_language, &StateModel::changed, this, &KadenzoApp::applyLocale);
    }
    showHome();
    if (m_afterFirstFrame)
    {
        // Deferred to the event loop, so the constructor has returned before the callback runs.
        // With `this` as context the call is dropped if the widget dies first.
        QTimer::singleShot(0, this,
                           [this]
                           {
                               // Moved into a local so that the callback and whatever it captured
                               // are released right after the call.
                               auto call = std::move(m_afterFirstFrame);
                               call();
                           });
    }
}

KadenzoApp::~KadenzoApp() = default;

// Null while the guide is shown: showHome deletes the layout then, and the QPointer clears itself.
MainLayout* KadenzoApp::mainLayout() const
{
    return m_mainLayout;
}

QWidget* KadenzoApp::home() const
{
    if (m_mainLayout)
    {
        return m_mainLayout;
    }
    return m_guide;
}

// Keeps at most one of guide and main layout alive. The pointers record which one is up, so a
// model change that leaves onboardingDue as it was does nothing. The holder itself stays in place
// as the navigator's first page; only its content is exchanged.
void KadenzoApp::showHome()
{
    const bool guideDue = m_onboarding && m_onboarding->onboardingDue();
    if (guideDue && !m_guide)
    {
        // Null on the first call, where the delete has no effect.
        delete m_mainLayout;
        auto* guide = new OnboardingScreen(m_models, m_screens, &m_services.drumKits, m_homeHolder);
        m_guide = guide;
        m_homeHolder->layout()->addWidget(guide);
    }
    else if (!guideDue && !m_mainLayout)
    {
        delete m_guide;
        m_mainLayout = new MainLayout(m_models, m_screens, m_services, m_homeHolder);
        m_homeHolder->layout()->addWidget(m_mainLayout);
    }
}

void KadenzoApp::applyLocale()
{
    const std::optional<QLocale> chosen = m_language ? m_language->locale() : std::nullopt;
    const QLocale locale = resolveAppLocale(chosen, QLocale::system().uiLanguages());
    // The equality alone is not enough to skip: on the first run no table is loaded yet, even if
    // the context's locale already matches.
    if (appContext().localizations() && locale == appContext().locale())
    {
        return;
    }
    // Must come before the events, since widgets fetch their new texts while handling them.
    appContext().setLocale(locale);
    QEvent change(QEvent::LanguageChange);
    // findChildren below returns descendants only, so this widget is told separately.
    QCoreApplication::sendEvent(this, &change);
    // A widget may rebuild its children on the change: each is told only
    // while it still exists.
    QList<QPointer<QWidget>> widgets;
    // A snapshot of the whole subtree. Widgets created during the round are not in it, but they
    // are built after the new locale was set.
    for (QWidget* widget : findChildren<QWidget*>())
    {
        widgets.append(widget);
    }
    for (const QPointer<QWidget>& widget : widgets)
    {
        if (widget)
        {
            QCoreApplication::sendEvent(widget, &change);
        }
    }
    update();
}

// Asks the root navigator first, then the left highway one, then the left one, and stops at the
// first with more than one route. The first page of a navigator is thus never popped from here.
// With one route on the root and three on the left highway, the highway navigator handles the
// request and its answer is returned.
bool KadenzoApp::handleBack()
{
    for (Navigator* navigator : {appContext().applicationKey.data(), appContext().leftHighwayKey.data(),
                                 appContext().leftNavigator.data()})
    {
        if (navigator && navigator->routeCount() > 1)
        {
            return navigator->handleBack();
        }
    }
    return false;
}

void KadenzoApp::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back)
    {
        // The result is ignored: the key counts as handled even when nothing could be popped, so
        // it does not travel on to a parent widget.
        handleBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KadenzoApp::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::BackButton)
    {
        handleBack();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void KadenzoApp::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::pageBackground);
}

void KadenzoApp::showChapterInfo(qint64 courseId, qint64 chapterId)
{
    withStoredChapter(courseId, chapterId,
                      [this](const Chapter& chapter, int index)
                      {
                          // The chapter and index are captured by value, because the reference
                          // passed in belongs to a list that may be gone when the tooltips arrive.
                          m_services.courses.getTooltips().then(
                              this,
                              [this, chapter, index](const QList<Tooltip>& tooltips)
                              {
                                  PushOptions options;
                                  options.showModal = true;
                                  KadenzoNavigator::push(
                                      m_navigator,
                                      new ChapterInfoScreen(chapter, index, this, tooltips,
                                                            glossaryServices(m_services.dialogs)),
                                      options);
                              });
                      });
}

void KadenzoApp::showEarnedTensionRods(qint64 courseId, qint64 chapterId, int newRods)
{
    // Zero is allowed: the screen can report that no new rod was earned. The check comes before
    // the lookup, so a bad count starts no read.
    if (newRods < 0 || newRods > 8)
    {
        qWarning().noquote() << "A chapter has eight tension rods, not" << newRods;
        return;
    }
    withStoredChapter(courseId, chapterId,
                      [this, newRods](const Chapter& chapter, int index)
                      {
                          EarnedAchievement achievement;
                          achievement.chapter = chapter;
                          achievement.chapterIndex = index;
                          achievement.newTensionRods = newRods;
                          if (!EarnedAchievementScreen::show(m_navigator, achievement, {}))
                          {
                              qWarning().noquote() << "The tension-rod reward could not be shown.";
                          }
                      });
}

void KadenzoApp::withStoredChapter(qint64 courseId, qint64 chapterId,
                                   std::function<void(const Chapter&, int)> present)
{
    QPointer<KadenzoApp> self(this);
    Course course;
    // Only the id is filled in; the other fields keep their defaults.
    course.id = courseId;
    auto logFailure = [courseId](const std::exception& error)
    { qWarning().noquote() << "The chapters of course" << courseId << "could not be read:" << error.what(); };
    auto found = [self, courseId, chapterId, present = std::move(present)](const QList<Chapter>& chapters)
    {
        if (!self)
        {
            return;
        }
        // The index handed on is the position in the returned list: with ids 11, 14, 20 a request
        // for 14 presents index 1.
        for (int index = 0; index < chapters.size(); ++index)
        {
            if (chapters[index].id == chapterId)
            {
                present(chapters[index], index);
                return;
            }
        }
        qWarning().noquote() << "Course" << courseId << "has no chapter" << chapterId;
    };
    // onFailed is chained after `then`, so it also catches a std::exception thrown by `present`,
    // not just a failed read. Both run in this object's context and are dropped once it is
    // destroyed.
    courseChapters(m_services.courses, course).then(this, found).onFailed(this, logFailure);
}

void KadenzoApp::showLanguages()
{
    // The page takes the model by reference, so a model that is absent or already destroyed has to
    // be caught here.
    if (!m_language)
    {
        qWarning() << "There is no language model to open the language page on.";
        return;
    }
    QWidget* page = m_screens.createLanguagesScreen(*m_language);
    if (!page)
    {
        qWarning() << "There is no language page to open.";
        return;
    }
    KadenzoNavigator::push(m_navigator, page);
}

} // namespace kadenzo
