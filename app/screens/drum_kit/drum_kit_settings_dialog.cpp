/*
 * Builds a card with two choices and runs the action belonging to the one pressed. Both buttons go
 * through closeThenRun(), which closes the dialog before it calls the action. The static show
 * functions create the dialog and pick the widget it is shown over; showOnLeaving() adds a close
 * callback that takes the settings page off its navigator.
 */
#include "screens/drum_kit/drum_kit_settings_dialog.h"

#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

DrumKitSettingsDialog::DrumKitSettingsDialog(std::function<void()> applyToAll,
                                             std::function<void()> onlyThisKit, QWidget* parent)
    : DialogCard(new QWidget, kMaximumWidth, parent)
{
    setObjectName(QStringLiteral("drumKitSettingsDialog"));
    const AppLocalizations& texts = AppLocalization::instance();
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    column->addWidget(DialogParts::title(texts.applyChangesButton(), body));
    column->addWidget(DialogParts::text(texts.applyChangesBody(), body));

    m_applyToAll = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::small,
                                     texts.applyToAllTitle(), body);
    m_applyToAll->setObjectName(QStringLiteral("applyToAllButton"));
    // The lambda keeps its own copy of the action, so the caller's function object need not
    // outlive the constructor.
    m_applyToAll->setOnPressed([this, applyToAll] { closeThenRun(applyToAll); });
    DialogParts::addButton(column, m_applyToAll);

    m_onlyThisKit = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::small,
                                      texts.onlyThisKitTitle(), body);
    m_onlyThisKit->setObjectName(QStringLiteral("onlyThisKitButton"));
    m_onlyThisKit->setOnPressed([this, onlyThisKit] { closeThenRun(onlyThisKit); });
    DialogParts::addButton(column, m_onlyThisKit);
}

void DrumKitSettingsDialog::closeThenRun(const std::function<void()>& action)
{
    // The action is a copy: closing deletes the dialog later, and whoever
    // waits for the close may already have gone when it runs.
    const std::function<void()> run = action;
    // If the dialog could not be closed, the action is dropped, so a press that closes nothing has
    // no effect.
    if (!KadenzoDialog::close(this))
    {
        return;
    }
    // Calling an empty std::function would throw, so a choice without an action just closes the
    // dialog.
    if (run)
    {
        run();
    }
}

bool DrumKitSettingsDialog::show(QWidget* context, std::function<void()> applyToAll,
                                 std::function<void()> onlyThisKit, Navigator::Closed closed)
{
    // The application-wide widget takes precedence; `context` serves only while that one is not
    // set.
    QWidget* target =
        appContext().applicationKey ? static_cast<QWidget*>(appContext().applicationKey) : context;
    return KadenzoDialog::show(target,
                               new DrumKitSettingsDialog(std::move(applyToAll), std::move(onlyThisKit)), {},
                               std::move(closed));
}

bool DrumKitSettingsDialog::showOnLeaving(QWidget* page, std::function<void()> applyToAll,
                                          std::function<void()> onlyThisKit)
{
    // The page may be deleted while the dialog is open. The guarded pointer then turns null, and
    // the callback looks up no navigator.
    QPointer<QWidget> self(page);
    return show(page, std::move(applyToAll), std::move(onlyThisKit),
                [self]
                {
                    Navigator* navigator = self ? Navigator::of(self) : nullptr;
                    // pop() is not told which page to remove, so it is called only while this page
                    // is on top; otherwise a page opened above it would be hit.
                    if (navigator && navigator->currentPage() == self)
                    {
                        navigator->pop();
                    }
                });
}

} // namespace kadenzo
