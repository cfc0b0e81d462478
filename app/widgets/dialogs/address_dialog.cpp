/*
 * Builds a dialog that offers an address as text to copy. The constructor stacks title, message,
 * address field and two buttons in one column, and the static show function creates the dialog and
 * hands it to the shared dialog code.
 */
#include "widgets/dialogs/address_dialog.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kadenzo
{

AddressDialog::AddressDialog(const QUrl& address, QWidget* parent)
    : DialogCard(new QWidget, kMaximumWidth, parent)
{
    setObjectName(QStringLiteral("addressDialog"));
    const AppLocalizations& texts = localizations(this);
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(texts.linkNotOpenedTitle(), body));
    column->addWidget(DialogParts::text(texts.linkNotOpenedMessage(), body));

    const QString text = address.toString();
    m_address = new QLineEdit(text, body);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setReadOnly(true);
    m_address->setAlignment(Qt::AlignHCenter);
    m_address->setFont(Theme::font(Theme::TextStyle::bodyLarge));
    // Setting the text leaves the cursor at the end, which would scroll a long address to its
    // tail. Position 0 shows its beginning.
    m_address->setCursorPosition(0);
    column->addWidget(m_address);

    m_copy = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::small,
                               texts.copyAddressButton(), body);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    m_copy->setOnPressed(
        [this, text]
        {
            QGuiApplication::clipboard()->setText(text);
            // Nothing sets the title back, so it keeps confirming the copy while the dialog is
            // open.
            m_copy->setTitle(localizations(this).addressCopiedButton());
        });
    DialogParts::addButton(column, m_copy);

    m_close =
        new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::small, texts.closeTitle(), body);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setOnPressed([this] { KadenzoDialog::close(this); });
    DialogParts::addButton(column, m_close);
}

bool AddressDialog::show(QWidget* context, const QUrl& address)
{
    return KadenzoDialog::show(context, new AddressDialog(address));
}

} // namespace kadenzo
