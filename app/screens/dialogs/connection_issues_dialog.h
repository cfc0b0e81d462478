#pragma once

#include "widgets/dialogs/dialog_card.h"

namespace kadenzo
{

class KadenzoButton;

// The support offer after a survey answer of trouble connecting: "Yes,
// Contact Support" opens the contact page, "No, I'll Fix It Myself" only
// closes. Each reports its usage event. A modal dialog at most 450 × 700.
// UI thread.
class ConnectionIssuesDialog : public DialogCard
{
    Q_OBJECT
public:
    explicit ConnectionIssuesDialog(QWidget* parent = nullptr);

    KadenzoButton* yesButton() const { return m_yes; }
    KadenzoButton* noButton() const { return m_no; }

    static constexpr int kMaximumWidth = 450;
    static constexpr int kMaximumHeight = 700;

private:
    KadenzoButton* m_yes;
    KadenzoButton* m_no;
};

} // namespace kadenzo
