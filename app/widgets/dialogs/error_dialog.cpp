/*
 * Builds the error or warning card from a set of fields and opens it on a navigator. The message,
 * with its optional link, sits in a scroll area between the fixed title and the button. Pressing
 * the button runs the caller's action first and closes the card afterwards, provided the action
 * has not already destroyed it.
 */
#include "widgets/dialogs/error_dialog.h"

#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/app_locale.h"
#include "utils/text/localization_utils.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/link_text.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/dialogs/dialog_text_scroll_area.h"
#include "widgets/dialogs/feedback_helper.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// A free function, because the content is made before the DialogCard base exists; the card then
// becomes its parent.
QWidget* contentOf(QWidget* parent)
{
    auto* content = new QWidget(parent);
    content->setObjectName(QStringLiteral("errorDialogContent"));
    return content;
}
} // namespace

ErrorDialog::ErrorDialog(Fields fields, QWidget* parent)
    : DialogCard(contentOf(nullptr), kUnlimited, parent), m_fields(std::move(fields))
{
    setObjectName(QStringLiteral("errorDialog"));
    const AppLocalizations& texts = localizations(this);
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);

    m_icon = new AssetImageView(iconAsset(m_fields.type), QSize(48, 48), body);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    // Only an absent title falls back to the default; an empty string is set and stays an empty
    // title.
    m_title = DialogParts::title(m_fields.title.value_or(texts.oopsTitle()), body);
    column->addWidget(m_title);

    m_message = new LinkText();
    m_message->setObjectName(QStringLiteral("dialogText"));
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setLineHeight(Theme::spec(Theme::TextStyle::bodyLarge).lineHeight);
    std::vector<TextSpan> spans{
        {m_fields.message, Theme::font(Theme::TextStyle::bodyLarge), Theme::text, false, {}}};
    if (m_fields.privacyLink)
    {
        // Nothing is put between the two spans, so a message that needs a space before the link
        // must end with one. The link's handler captures nothing and so does not depend on the
        // dialog.
        spans.push_back({texts.privacyPolicyTitle().toLower(), Theme::font(Theme::TextStyle::bodyLarge),
                         Theme::accentBlue, false,
                         [] { FeedbackHelper::openOrShowAddress(privacyNoticeUrl()); }});
    }
    m_message->setSpans(std::move(spans));
    // Only the message scrolls when the window is too low for the whole card.
    m_messageArea = new DialogTextScrollArea(m_message, body);
    column->addWidget(m_messageArea);

    m_button = new KadenzoButton(KadenzoButtonStyle::cancel, KadenzoButtonSize::small,
                                 m_fields.buttonText.value_or(texts.closeTitle()), body);
    m_button->setObjectName(QStringLiteral("errorDialogButton"));
    m_button->setOnPressed(
        [this]
        {
            // The action runs while the dialog is still open and may close or delete it; the
            // guarded pointer then turns null and the close below is skipped.
            QPointer<ErrorDialog> self(this);
            if (m_fields.action)
            {
                // A copy, so that the running function outlives m_fields if the action deletes the
                // dialog.
                const std::function<void()> action = m_fields.action;
                action();
            }
            if (self)
            {
                KadenzoDialog::close(this);
            }
        });
    DialogParts::addButton(column, m_button);
}

bool ErrorDialog::show(QWidget* context, Fields fields, bool barrierDismissible)
{
    DialogShowOptions options;
    options.barrierDismissible = barrierDismissible;
    return KadenzoDialog::show(context, new ErrorDialog(std::move(fields)), options);
}

QString ErrorDialog::iconAsset(DialogType type)
{
    // Each type other than error gets the warning icon.
    return type == DialogType::error ? QStringLiteral("assets/images/general/icon-alert.png")
                                     : QStringLiteral("assets/images/general/icon-warning.png");
}

QUrl ErrorDialog::privacyNoticeUrl()
{
    const QString base = LocalizationUtils::getWebsiteBaseUrl(LocalizationUtils::websiteBaseUrl(),
                                                              languageCodeOf(appContext().locale()));
    // The path is appended as plain text and brings its own leading slash.
    return QUrl(base + QStringLiteral("/pages/privacy-notice"));
}

} // namespace kadenzo
