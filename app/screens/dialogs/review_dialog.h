#pragma once

#include "services/shell/dialog_services.h"
#include "widgets/navigation/back_request_handler.h"

#include <QDateTime>
#include <QWidget>

#include <memory>
#include <optional>

class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace kadenzo
{

class OnboardingBottomWidget;
class TimerSet;
class TopBarIconButton;

enum class ReviewResponse
{
    positive,
    negative,
};

// The review prompt's page. `failed` shows when the feedback did not reach
// the server within the wait.
enum class ReviewScreenState
{
    intro,
    review,
    feedback,
    loading,
    finished,
    failed,
};

// Asks how the user likes the app: a user who likes it is invited to rate
// it on the app's review page (when no browser opens it, the page's
// address is shown once the prompt has closed), one who does not is asked what is wrong, and
// that feedback goes to the backend. Each step is a usage event. A popup;
// a back request leads from the feedback page to the review page and never
// closes it. UI thread.
class ReviewDialog : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    explicit ReviewDialog(DialogServices services, QWidget* parent = nullptr);
    ~ReviewDialog() override;

    static bool show(QWidget* context, DialogServices services);

    ReviewScreenState page() const { return m_page; }
    std::optional<ReviewResponse> response() const { return m_response; }
    OnboardingBottomWidget* bottomBlock() const { return m_bottom; }
    QPlainTextEdit* issueField() const { return m_issue; }
    QPlainTextEdit* improvementsField() const { return m_improvements; }
    void chooseResponse(ReviewResponse response);

    bool handleBackRequest() override;

    static constexpr int kWaitMs = 5000;

private:
    void rebuild();
    void buildPage(QWidget* page, QVBoxLayout* column);
    void refreshBottom();
    void mainPressed();
    void noThanksPressed();
    void finish();
    void send();
    void close();

    DialogServices m_services;
    std::unique_ptr<TimerSet> m_timers;
    ReviewScreenState m_page = ReviewScreenState::intro;
    std::optional<ReviewResponse> m_response;
    QDateTime m_openedAt;
    bool m_sent = false;
    bool m_openingStore = false;
    QWidget* m_backBar;
    QScrollArea* m_scroll;
    OnboardingBottomWidget* m_bottom;
    // The two fields live as long as the dialog, so their texts survive a
    // step back.
    QPlainTextEdit* m_issue;
    QPlainTextEdit* m_improvements;
};

} // namespace kadenzo
