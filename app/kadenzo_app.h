#pragma once

#include "services/shell/shell_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kadenzo
{

struct Chapter;
class LanguageModel;
class MainLayout;
class ModelRegistry;
class Navigator;
class OnboardingModel;
class ScreenFactory;

// The root of the UI inside the scaled canvas: the root navigator
// (`applicationKey`) whose first page is the first-run guide while it is
// due, else the main layout. It follows LanguageModel: a new locale loads
// its text table and sends every widget a language change (nothing is
// rebuilt, the navigation stays). Escape or the mouse's Back button pops
// the topmost route. UI thread.
class KadenzoApp : public QWidget
{
    Q_OBJECT
public:
    // `afterFirstFrame` runs once, after the first paint.
    // `screens` opens the screens the pages below lead to; `services` is
    // what the guide, the tab shell and the chapter pages read beyond the models.
    KadenzoApp(ModelRegistry& models, ScreenFactory& screens, ShellServices services,
               std::function<void()> afterFirstFrame = {}, QWidget* parent = nullptr);
    ~KadenzoApp() override;

    Navigator* navigator() const { return m_navigator; }
    MainLayout* mainLayout() const;
    // The first page now shown: the guide or the main layout.
    QWidget* home() const;

    // The platform's back request; false when nothing could be popped.
    bool handleBack();

    // Opens the info page of a course's chapter over the whole window, read
    // from the stored catalogue (the course is fetched first when none of
    // its chapters are stored). A chapter that cannot be found is logged.
    Q_INVOKABLE void showChapterInfo(qint64 courseId, qint64 chapterId);
    // Shows the reward screen of `newRods` tension rods earned in a stored
    // chapter, over the whole window, as a play session of it ends. A
    // chapter that cannot be found is logged.
    Q_INVOKABLE void showEarnedTensionRods(qint64 courseId, qint64 chapterId, int newRods);
    // Opens the language page on the root navigator.
    Q_INVOKABLE void showLanguages();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showHome();
    void applyLocale();
    // Runs `present` with a stored chapter of a course and its index (the
    // course is fetched first when none of its chapters are stored).
    void withStoredChapter(qint64 courseId, qint64 chapterId,
                           std::function<void(const Chapter&, int)> present);

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    ShellServices m_services;
    QPointer<OnboardingModel> m_onboarding;
    QPointer<LanguageModel> m_language;
    Navigator* m_navigator;
    QWidget* m_homeHolder;
    QPointer<QWidget> m_guide;
    QPointer<MainLayout> m_mainLayout;
    std::function<void()> m_afterFirstFrame;
};

} // namespace kadenzo
