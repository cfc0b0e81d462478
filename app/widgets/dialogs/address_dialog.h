#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <QUrl>

class QLineEdit;

namespace kadenzo
{

class KadenzoButton;
class StyledLabel;

// Shown when no browser opened a page of ours: the title, a line saying so,
// the address (read-only, selectable), a button that copies it to the
// clipboard (and then says so) and one that closes the dialog. UI thread.
class AddressDialog : public DialogCard
{
    Q_OBJECT
public:
    explicit AddressDialog(const QUrl& address, QWidget* parent = nullptr);

    // Shows it on the navigator that holds `context`; false without one.
    static bool show(QWidget* context, const QUrl& address);

    QLineEdit* addressField() const { return m_address; }
    KadenzoButton* copyButton() const { return m_copy; }
    KadenzoButton* closeButton() const { return m_close; }

private:
    QLineEdit* m_address;
    KadenzoButton* m_copy;
    KadenzoButton* m_close;
};

} // namespace kadenzo
