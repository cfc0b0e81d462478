/*
 * Lays out title, icon, question and two buttons in one column; all behaviour sits in the two
 * button handlers set here. Both report their event through the app's analytics and close the
 * dialog as their last step, so nothing uses the dialog after that.
 */
#include "screens/dialogs/connection_issues_dialog.h"

#include "services/analytics/retention_analytics.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/dialogs/feedback_helper.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

ConnectionIssuesDialog::ConnectionIssuesDialog(QWidget* parent)
    : DialogCard(new QWidget(), kMaximumWidth, parent)
{
    setObjectName(QStringLiteral("ConnectionIssuesDialog"));
    setMaximumHeight(kMaximumHeight);
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(QStringLiteral("We're here to help"), body));
    auto* icon =
        new AssetImageView(QStringLiteral("assets/images/general/issue-icon.png"), QSize(96, 96), body);
    icon->setObjectName(QStringLiteral("issueIcon"));
    // Without stretch and centred, the icon isn't widened to the column.
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(DialogParts::text(
        QStringLiteral("Would you like our support team to reach out and help you solve this problem?"),
        body));

    m_yes = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                              QStringLiteral("Yes, Contact Support"), body);
    m_yes->setObjectName(QStringLiteral("contactSupportButton"));
    // The contact request goes out before the event is reported, and neither step waits for a
    // result: the dialog closes whether or not a message gets written.
    m_yes->setOnPressed(
        [this]
        {
            FeedbackHelper::sendGenericSupportEmail();
            RetentionAnalytics::surveyConnectionIssueFinished(appContext().analytics());
            KadenzoDialog::close(this);
        });
    column->addWidget(m_yes);
    m_no = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                             QStringLiteral("No, I'll Fix It Myself"), body);
    m_no->setObjectName(QStringLiteral("fixMyselfButton"));
    // Reports the declined event, not the finished one, so the two answers can be told apart in
    // the analytics.
    m_no->setOnPressed(
        [this]
        {
            RetentionAnalytics::surveyConnectionIssueDeclined(appContext().analytics());
            KadenzoDialog::close(this);
        });
    column->addWidget(m_no);
}

} // namespace kadenzo
