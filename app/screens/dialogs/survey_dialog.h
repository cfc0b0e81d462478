#pragma once

#include "models/classes/survey_flow.h"
#include "services/shell/dialog_services.h"
#include "widgets/navigation/back_request_handler.h"

#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace kadenzo
{

class KadenzoTextField;
class OnboardingBottomWidget;
class SurveyProgressWidget;
class TimerSet;
class TopBarIconButton;

// The experience survey as a popup (at most 500 × 700): an intro, one page
// per question, a feedback page, then sending and its outcome, with a
// segmented progress bar over all of them. The answers go to the backend
// once; a 5-second wait decides when the server stays silent. A back
// request steps back within the survey and never closes it. UI thread.
class SurveyDialog : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    SurveyDialog(SurveyType type, DialogServices services, QWidget* parent = nullptr);
    ~SurveyDialog() override;

    // Opens the survey as a popup on the navigator that holds `context`.
    static bool show(QWidget* context, SurveyType type, DialogServices services);

    const SurveyFlow& flow() const { return m_flow; }
    OnboardingBottomWidget* bottomBlock() const { return m_bottom; }
    SurveyProgressWidget* progress() const { return m_progress; }
    // The Other field of a many-choice question, null elsewhere.
    KadenzoTextField* otherField() const { return m_otherField; }

    bool handleBackRequest() override;

    static constexpr int kMaximumWidth = 500;
    static constexpr int kMaximumHeight = 700;
    static constexpr int kWaitMs = 5000;

private:
    void rebuild();
    void buildPage(QWidget* page, QVBoxLayout* column);
    void buildQuestion(QWidget* page, QVBoxLayout* column);
    void refreshBottom();
    void continuePressed();
    void advance();
    void send();
    void close();

    DialogServices m_services;
    SurveyFlow m_flow;
    std::unique_ptr<TimerSet> m_timers;
    TopBarIconButton* m_back;
    QWidget* m_backBar;
    SurveyProgressWidget* m_progress;
    QScrollArea* m_scroll;
    OnboardingBottomWidget* m_bottom;
    KadenzoTextField* m_otherField = nullptr;
    bool m_offeringSupport = false;
};

} // namespace kadenzo
