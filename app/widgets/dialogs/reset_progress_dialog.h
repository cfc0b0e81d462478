#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class AnalyticsController;
class KadenzoButton;

// Asks before the running score is reset: reset closes the dialog, reports
// "reset_score" and runs the action; cancel only closes. UI thread.
class ResetProgressDialog : public DialogCard
{
    Q_OBJECT
public:
    explicit ResetProgressDialog(std::function<void()> onReset, QWidget* parent = nullptr);

    static bool show(QWidget* context, std::function<void()> onReset);

    // Where reset reports (the app's reporter by default).
    void setAnalyticsController(AnalyticsController* controller) { m_analytics = controller; }

    KadenzoButton* resetButton() const { return m_reset; }
    KadenzoButton* cancelButton() const { return m_cancel; }

    static constexpr int kMaximumDialogWidth = 600;

private:
    AnalyticsController* m_analytics = nullptr;
    KadenzoButton* m_reset;
    KadenzoButton* m_cancel;
};

} // namespace kadenzo
