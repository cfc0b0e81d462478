/*
 * Builds the page that asks for a reason and then starts deleting the account. Taps on the reason
 * rows and edits of the text field change m_reason and m_explanation; refresh() works out from
 * these and m_loading which blocks show, what can be edited and whether the button works.
 * deleteAccount() tests the same conditions again, sends the request and, once it succeeds, pushes
 * the code page with the id from the answer. The error state takes a separate path: setState()
 * stores it and hands it to the banner.
 */
#include "screens/account_settings/delete_account_screen.h"

#include "screens/account_settings/edit_account_verify_screen.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/feedback_helper.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/styled_label.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// One dense radio row: the accent blue ring (filled when chosen), then the text.
class ReasonRow : public QWidget
{
public:
    // The row does not select itself when tapped. It only calls onTap, and the filled ring comes
    // back through setSelected() once the page has accepted the choice.
    ReasonRow(const QString& text, std::function<void()> onTap)
        : m_label(new StyledLabel(Theme::TextStyle::bodyLarge)), m_onTap(std::move(onTap))
    {
        m_label->setText(text);
        m_label->setColor(Theme::darkText);
        auto* row = new QHBoxLayout(this);
        // The left margin of 20 + 16 = 36 keeps the text clear of the ring, which paintEvent()
        // draws by hand from x = 2 to 22 and the layout knows nothing about.
        row->setContentsMargins(kRadio + 16, 6, 0, 6);
        row->addWidget(m_label, 1);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(40);
    }
    void setSelected(bool selected)
    {
        m_selected = selected;
        // The ring is painted from m_selected, so the change shows only after a repaint.
        update();
    }
    bool isSelected() const { return m_selected; }
    QString text() const { return m_label->text(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred vertically: a row 40 high puts the top at (40 - 20) / 2 = 10. Starting at x = 2
        // leaves room for the 2 wide pen, which reaches 1 beyond the ring on each side.
        const QRectF ring(2, (height() - kRadio) / 2.0, kRadio, kRadio);
        painter.setPen(QPen(Theme::accentBlue, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
        if (m_selected)
        {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::accentBlue);
            // Taking 5 off each side of the 20 wide ring leaves a dot 10 wide with a gap around
            // it.
            painter.drawEllipse(ring.adjusted(5, 5, -5, -5));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that was pressed even when the pointer has moved off
        // it, so a press dragged out of the row ends here without a tap.
        if (rect().contains(event->position().toPoint()) && m_onTap)
        {
            m_onTap();
        }
    }

private:
    static constexpr int kRadio = 20;
    StyledLabel* m_label;
    std::function<void()> m_onTap;
    bool m_selected = false;
};

// Returns a label without a parent; the caller has to put it into a layout, which then gives it an
// owner.
StyledLabel* paragraph(const QString& text, const QString& name)
{
    auto* label = new StyledLabel(Theme::TextStyle::bodyLarge);
    label->setObjectName(name);
    label->setText(text);
    label->setColor(Theme::darkText);
    return label;
}
} // namespace

// Builds all blocks once, whatever the reason; choosing one later only shows or hides them. The
// column's own spacing is 0, so each gap is added explicitly.
DeleteAccountScreen::DeleteAccountScreen(ModelRegistry& models, const AccountServices& account,
                                         QWidget* parent)
    : AccountPage(QStringLiteral("DeleteAccountScreen"), AppLocalization::instance().deleteAccountTitle(),
                  false, true, parent),
      m_models(models), m_account(account), m_fieldBox(new QWidget()), m_help(new QWidget()),
      m_confirmation(new QWidget()),
      m_banner(new ValidationWidget(ValidationState::error, [this] { setState(std::nullopt); })),
      m_button(new KadenzoButton(KadenzoButtonStyle::primaryDestructive, KadenzoButtonSize::regular,
                                 AppLocalization::instance().deleteAccountTitle()))
{
    const AppLocalizations& texts = AppLocalization::instance();
    column()->setContentsMargins(16, 0, 16, 0);
    column()->setSpacing(0);
    column()->addSpacing(16);
    column()->addWidget(paragraph(texts.deleteAccount2Body(), QStringLiteral("deleteAccount2Body")));
    column()->addSpacing(16);
    // Rows are appended in the order of allDeleteAccountReasons(), and refresh() depends on it
    // when it matches row i with reason i. Each tap handler holds its own copy of the reason, as
    // the loop variable is gone by then.
    for (DeleteAccountReason reason : allDeleteAccountReasons())
    {
        auto* row = new ReasonRow(description(reason, appContext().texts()),
                                  [this, reason] { selectReason(reason); });
        row->setObjectName(QStringLiteral("reason_") + name(reason, appContext().texts()));
        m_rows.append(row);
        column()->addWidget(row);
    }
    column()->addSpacing(32);

    KadenzoTextFieldOptions field;
    field.inputKind = KadenzoTextInput::name;
    field.label = texts.specifyDeletionReason();
    field.hint = texts.specifyDeletionReasonDescription();
    m_field = new KadenzoTextField(field);
    m_field->setObjectName(QStringLiteral("explanationField"));
    connect(m_field->lineEdit(), &QLineEdit::textChanged, this,
            [this]
            {
                // Kept as typed, the field's shown trailing no-break space
                // too; blanks alone are no explanation.
                const QString text = m_field->lineEdit()->text();
                // Three blanks thus store nullopt, and refresh() disables the button for a reason
                // that needs text, while "bye " is stored with its last blank.
                m_explanation = text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text);
                refresh();
            });
    // The gap of 32 below the field belongs to the box, so hiding the box removes the gap as well.
    // The help and confirmation boxes do the same with their bottom margin.
    auto* fieldColumn = new QVBoxLayout(m_fieldBox);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(0);
    fieldColumn->addWidget(m_field);
    fieldColumn->addSpacing(32);
    column()->addWidget(m_fieldBox);

    m_help->setObjectName(QStringLiteral("technicalHelp"));
    auto* help = new QVBoxLayout(m_help);
    help->setContentsMargins(0, 0, 0, 32);
    help->setSpacing(16);
    help->addWidget(paragraph(texts.deletionTechnical1(), QStringLiteral("deletionTechnical1")));
    help->addWidget(paragraph(texts.deletionTechnical2(), QStringLiteral("deletionTechnical2")));
    auto* setup = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                    texts.deletionTechnicalButton1());
    setup->setObjectName(QStringLiteral("setupPageButton"));
    setup->setOnPressed([] { FeedbackHelper::openSetupPage(); });
    help->addWidget(setup);
    help->addWidget(paragraph(texts.deletionTechnical3(), QStringLiteral("deletionTechnical3")));
    auto* support = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                      texts.deletionTechnicalButton2());
    support->setObjectName(QStringLiteral("supportButton"));
    support->setOnPressed([] { FeedbackHelper::sendGenericSupportEmail(); });
    help->addWidget(support);
    column()->addWidget(m_help);

    m_confirmation->setObjectName(QStringLiteral("deleteConfirmation"));
    auto* confirm = new QVBoxLayout(m_confirmation);
    confirm->setContentsMargins(0, 0, 0, 32);
    confirm->setSpacing(0);
    auto* title = new StyledLabel(Theme::TextStyle::titleMedium);
    title->setText(texts.deleteAccountTitle());
    title->setColor(Theme::darkText);
    confirm->addWidget(title);
    confirm->addWidget(paragraph(texts.deleteAccountBody(), QStringLiteral("deleteAccountBody")));
    confirm->addSpacing(16);
    m_banner->setObjectName(QStringLiteral("deleteAccountBanner"));
    confirm->addWidget(m_banner);
    confirm->addSpacing(16);
    m_button->setObjectName(QStringLiteral("deleteAccountButton"));
    m_button->setOnPressed([this] { deleteAccount(); });
    confirm->addWidget(m_button);
    column()->addWidget(m_confirmation);
    column()->addStretch();
    // No reason is chosen yet, so this first call hides the three optional boxes and disables the
    // button.
    refresh();
}

// A choice made while the request runs is dropped, so the page keeps showing the reason that
// deleteAccount() has already copied for the code page.
void DeleteAccountScreen::selectReason(DeleteAccountReason reason)
{
    if (m_loading)
    {
        return;
    }
    m_reason = reason;
    refresh();
}

// Brings the widgets in line with m_reason, m_explanation and m_loading, and has to be called
// after a change to any of them. It changes none of the three, so an extra call does no harm.
void DeleteAccountScreen::refresh()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
    {
        // The cast holds because the constructor puts nothing but ReasonRow objects into m_rows;
        // the list is typed QWidget* since the header cannot name a class local to this file. With
        // no reason set, every row is cleared.
        static_cast<ReasonRow*>(m_rows[i])->setSelected(m_reason &&
                                                        allDeleteAccountReasons()[i] == *m_reason);
    }
    const bool explain = m_reason && needsExplanation(*m_reason);
    m_fieldBox->setVisible(explain);
    m_field->lineEdit()->setReadOnly(m_loading);
    // An empty optional never equals a value, so the help stays hidden before the first choice.
    m_help->setVisible(m_reason == DeleteAccountReason::technicalIssues);
    m_confirmation->setVisible(m_reason.has_value());
    // With a reason that needs an explanation and an empty field this is true && (false || false),
    // so the button is off; a reason that needs none enables it at once.
    m_button->setButtonEnabled(m_reason && (!explain || m_explanation));
    m_button->setLoading(m_loading);
}

// Public, so it can be called without the button and cannot rely on the button being disabled. It
// repeats that condition and also refuses a second call while one is running.
void DeleteAccountScreen::deleteAccount()
{
    if (!m_reason || m_loading || (needsExplanation(*m_reason) && !m_explanation))
    {
        return;
    }
    SecurityApiService* security = m_account.security;
    if (!security)
    {
        // Returns before m_loading is set, so the page stays usable and the user can try again.
        setState(FormValidationState::networkIssue);
        return;
    }
    // Set before the request starts, so that another call meets the guard above; refresh() then
    // makes the field read-only and shows the button as loading.
    m_loading = true;
    refresh();
    // Reason and explanation are copied now, so the code page receives what was chosen when the
    // request began, whatever the members hold when it ends.
    const QString reason = name(*m_reason, appContext().texts());
    const std::optional<QString> explanation = m_explanation;
    whenFinished(
        this, security->deleteAccount(AccountPages::models(m_account)),
        [this, reason, explanation](QString vid)
        {
            // Has to be cleared before refresh(), which would otherwise leave the field read-only
            // and the button loading. The error handler keeps the same order.
            m_loading = false;
            setState(std::nullopt);
            refresh();
            // The user may have left while the request ran; no code page is then pushed.
            if (isOpen())
            {
                KadenzoNavigator::push(this, new EditAccountVerifyScreen(m_models, m_account, vid,
                                                                         EditProfileType::deleteAccount,
                                                                         reason, explanation));
            }
        },
        [this](std::exception_ptr error)
        {
            m_loading = false;
            // An error that failureState() cannot classify counts as a network issue, so no
            // failure passes without a state for the banner.
            setState(AccountPages::failureState(error).value_or(FormValidationState::networkIssue));
            refresh();
        });
}

// The one place that writes m_state, which keeps state() and the banner equal. nullopt clears the
// error; the banner's own callback comes through here too.
void DeleteAccountScreen::setState(std::optional<FormValidationState> state)
{
    m_state = state;
    m_banner->setState(state);
}

} // namespace kadenzo
