/*
 * Fills a card with a title, a description and two buttons: reset, which has its own press handler
 * here, and cancel, which uses the shared closing button. The reset handler closes first, then
 * reports, then runs the caller's action.
 */
#include "widgets/dialogs/reset_progress_dialog.h"

#include "services/analytics/courses_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

ResetProgressDialog::ResetProgressDialog(std::function<void()> onReset, QWidget* parent)
    : DialogCard(new QWidget, kMaximumDialogWidth, parent)
{
    setObjectName(QStringLiteral("resetProgressDialog"));
    const AppLocalizations& texts = localizations(this);
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(texts.resetScoreTitle(), body));
    column->addWidget(DialogParts::text(texts.resetScoreDescription(), body));

    // Built by hand because the report has to run between closing and the action.
    m_reset = new KadenzoButton(KadenzoButtonStyle::primaryGreen, KadenzoButtonSize::small,
                                texts.resetTitle(), body);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_reset->setOnPressed(
        [this, onReset = std::move(onReset)]
        {
            // Chosen at press time, so a controller set after construction still counts; read
            // before closing, while the member is surely alive.
            AnalyticsController& analytics = m_analytics ? *m_analytics : appContext().analytics();
            // A local copy, because closing may end the dialog and with it this handler and its
            // captures.
            const std::function<void()> action = onReset;
            KadenzoDialog::close(this);
            CoursesAnalytics::resetScore(analytics);
            if (action)
            {
                action();
            }
        });
    DialogParts::addButton(column, m_reset);

    // The empty function means cancel has nothing to run after closing.
    m_cancel = DialogParts::addClosingButton(column, this, KadenzoButtonStyle::secondaryGreen,
                                             texts.cancelTitle(), QStringLiteral("cancelButton"), {});
}

bool ResetProgressDialog::show(QWidget* context, std::function<void()> onReset)
{
    return KadenzoDialog::show(context, new ResetProgressDialog(std::move(onReset)));
}

} // namespace kadenzo
