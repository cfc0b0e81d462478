#pragma once

#include "widgets/dialogs/dialog_card.h"

namespace kadenzo
{

class KadenzoButton;

// Tells the teacher that a homework holds its 15 chapter parts; "Close" (or
// a tap outside) closes it. Centred, 400 wide at most. UI thread.
class AssignmentLimitDialog : public DialogCard
{
    Q_OBJECT
public:
    explicit AssignmentLimitDialog(QWidget* parent = nullptr);

    static bool show(QWidget* context);

    KadenzoButton* closeButton() const { return m_close; }

    static constexpr int kWidth = 400;
    static constexpr const char* kImage = "assets/images/learn/limit-assignments.png";

private:
    KadenzoButton* m_close;
};

} // namespace kadenzo
