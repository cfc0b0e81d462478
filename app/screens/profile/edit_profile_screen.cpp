/*
 * Lets the user edit the profile in place. Finished texts and picked dates all reach
 * userChanged(), which compares the texts with the stored user and sends a request if there is
 * something to save. In the other direction, refresh() fills the rows from the same stored user,
 * but the two text fields only once. m_errorState blocks sending, while m_saving and m_pending
 * keep requests one after another. The picture and the place are edited in a sheet and a page of
 * their own, opened from here.
 */
#include "screens/profile/edit_profile_screen.h"

#include "app_localizations.h"
#include "models/classes/location_helper.h"
#include "models/state/user_model.h"
#include "screens/profile/location_edit_screen.h"
#include "screens/profile/profile_page_frame.h"
#include "services/analytics/account_analytics.h"
#include "services/api/user_api_service.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/account/profile_picture_sheet.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/buttons/tap_area.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/inputs/account_rules.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/profile_picture_widget.h"
#include "widgets/page/profile_widget.h"
#include "widgets/page/styled_label.h"
#include "widgets/profile/date_of_birth_row.h"

#include <QEvent>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
const AppLocalizations& editTexts()
{
    // The fallback is created once and kept, so the returned reference does not dangle.
    static const std::unique_ptr<AppLocalizations> english =
        lookupAppLocalizations(QLocale(QLocale::English));
    const AppLocalizations* current = appContext().localizations();
    return current ? *current : *english;
}

// A changed text: trimmed, or none when the field holds the stored value.
std::optional<QString> changedText(const QString& text, const std::optional<QString>& stored)
{
    // Exact: letter case counts, and the stored value is taken as it is.
    const QString trimmed = text.trimmed();
    // With "Ana" stored, " Ana " gives none and "ana" gives "ana". An empty field gives none if
    // nothing is stored, but an empty text, which counts as a change, if "Ana" is.
    if (trimmed == stored.value_or(QString()))
    {
        return std::nullopt;
    }
    return trimmed;
}

// A field row: the title and the inline field; a tap on the row focuses the field.
QWidget* fieldRow(const QString& title, KadenzoTextField* field)
{
    auto* row = new ProfileWidget(title, field, false);
    return new TapArea(row, [field] { field->lineEdit()->setFocus(Qt::MouseFocusReason); });
}
} // namespace

// The account is held by reference, so it must outlive the page.
EditProfileScreen::EditProfileScreen(const AccountServices& account, QWidget* parent)
    : QWidget(parent), m_account(account)
{
    setObjectName(QStringLiteral("EditProfileScreen"));
    const AppLocalizations& texts = editTexts();
    m_userModel = AccountPages::userModel(m_account);

    auto* holder = new QWidget();
    m_stack = new QStackedLayout(holder);
    auto* progress = new QWidget();
    progress->setObjectName(QStringLiteral("progress"));
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(new KadenzoProgressIndicator(32), 0, Qt::AlignCenter);
    // Added first, so the progress page has index 0 and the rows index 1. refresh() and
    // showsProgress() rely on these numbers.
    m_stack->addWidget(progress);

    m_rows = new QWidget();
    m_rows->setObjectName(QStringLiteral("rows"));
    auto* rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);

    m_pictureBox = new QWidget();
    auto* pictureLayout = new QVBoxLayout(m_pictureBox);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(m_pictureBox, 0, Qt::AlignHCenter);

    m_changePicture = new PressableText(texts.changeProfilePictureTitle());
    m_changePicture->setObjectName(QStringLiteral("changePictureButton"));
    m_changePicture->setFont(Theme::font(Theme::TextStyle::titleSmall));
    m_changePicture->setColor(Theme::accentBlue);
    m_changePicture->setAction([this]
                               { ProfilePictureSheet::changeProfilePicture(this, m_account, storedUser()); });
    rows->addWidget(m_changePicture, 0, Qt::AlignHCenter);

    // Closing the banner only lifts the block on sending. The edit itself goes out with the next
    // finished field or picked date.
    m_banner = new ValidationWidget(ValidationState::error, [this] { setErrorState(std::nullopt); });
    rows->addWidget(m_banner);

    KadenzoTextFieldOptions nameOptions;
    nameOptions.hint = texts.fullNameHint();
    nameOptions.inputKind = KadenzoTextInput::name;
    nameOptions.fieldStyle = TextFieldStyle::inlineEnd;
    m_name = new KadenzoTextField(nameOptions);
    m_name->setObjectName(QStringLiteral("nameField"));
    rows->addWidget(fieldRow(texts.nameLabel(), m_name));

    // Copied to keep the inline style; the hint and the input kind are then replaced.
    KadenzoTextFieldOptions usernameOptions = nameOptions;
    usernameOptions.hint = texts.usernameHint();
    usernameOptions.inputKind = KadenzoTextInput::username;
    m_username = new KadenzoTextField(usernameOptions);
    m_username->setObjectName(QStringLiteral("usernameField"));
    rows->addWidget(fieldRow(texts.usernameLabel(), m_username));
    // Enter and leaving the field both finish it.
    connect(m_name->lineEdit(), &QLineEdit::editingFinished, this, &EditProfileScreen::nameFinished);
    connect(m_username->lineEdit(), &QLineEdit::editingFinished, this, &EditProfileScreen::usernameFinished);

    m_locationText = new ElidedLabel(Theme::TextStyle::bodyLarge);
    m_locationText->setObjectName(QStringLiteral("locationText"));
    m_locationText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* locationRow = new ProfileWidget(texts.locationTitle(), m_locationText, true);
    m_locationRow = new TapArea(locationRow,
                                [this]
                                {
                                    AccountAnalytics::changeEmailTapped(appContext().analytics());
                                    KadenzoNavigator::push(this, new LocationEditScreen(m_account));
                                });
    m_locationRow->setObjectName(QStringLiteral("locationRow"));
    rows->addWidget(m_locationRow);

    m_dateRow = new DateOfBirthRow([this](std::optional<QDate> day) { datePicked(day); }, m_account.pickDate);
    rows->addWidget(m_dateRow);

    auto* description = new StyledLabel(Theme::TextStyle::bodyMedium);
    description->setAlignment(Qt::AlignHCenter);
    description->setText(texts.dateOfBirthDescription());
    rows->addSpacing(8);
    rows->addWidget(description);
    m_stack->addWidget(m_rows);

    QVBoxLayout* column = buildProfilePage(this, texts.editProfileTitle());
    column->addWidget(holder);
    column->addStretch(1);

    if (m_userModel)
    {
        // The answer is dropped before the refresh, because storedUser() prefers it and would
        // otherwise hide the model's newer data.
        connect(m_userModel, &StateModel::changed, this,
                [this]
                {
                    m_answer.reset();
                    refresh();
                });
    }
    refresh();
}

std::optional<User> EditProfileScreen::storedUser() const
{
    // The answer comes first so that a follow-up save compares against what the server just
    // returned, not against a model that has yet to catch up.
    if (m_answer)
    {
        return m_answer;
    }
    return m_userModel ? m_userModel->user() : std::nullopt;
}

bool EditProfileScreen::showsProgress() const
{
    return m_stack->currentIndex() == 0;
}

void EditProfileScreen::refresh()
{
    const std::optional<User> user = storedUser();
    // Without a user the indicator stays up and the texts remain unset, so the first user to
    // arrive still fills them.
    if (!user)
    {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (!m_textsSet)
    {
        // Set once: a later change of the stored user keeps what was typed.
        m_textsSet = true;
        m_name->setText(user->name.value_or(QString()));
        m_username->setText(user->username.value_or(QString()));
    }
    // Rebuilt only when there is no picture yet or its URL differs, so other changes leave the
    // widget alone.
    if (!m_picture || m_picture->url() != user->profilePictureUrl)
    {
        delete m_picture;
        m_picture = new ProfilePictureWidget(user->profilePictureUrl, 60, QStringLiteral("profile"), true);
        m_picture->setObjectName(QStringLiteral("profilePicture"));
        m_pictureBox->layout()->addWidget(m_picture);
    }
    const QString place =
        userLocation(*user, LocationHelper::lookup([] { return appContext().localizations(); }));
    m_locationText->setText(place);
    // Assistive tools get the full place, however much of it the label has room to draw.
    m_locationText->setAccessibleName(place);
    m_dateRow->setStored(user->dateOfBirth);
    // Switched last, once the rows hold their values.
    m_stack->setCurrentIndex(1);
}

void EditProfileScreen::setErrorState(std::optional<FormValidationState> state)
{
    // The member and the banner must change together: userChanged() tests the member, and the user
    // sees only the banner.
    m_errorState = state;
    m_banner->setState(state);
}

void EditProfileScreen::nameFinished()
{
    // Pressing Enter finishes the field while it still has focus, and clearFocus() below makes the
    // line edit report that it is finished again. The flag stops this nested call, which would
    // otherwise validate, log and save a second time.
    if (m_finishing)
    {
        return;
    }
    m_finishing = true;
    m_name->lineEdit()->clearFocus();
    m_finishing = false;
    // Set before userChanged(), which sends nothing while an error stands. A valid text yields
    // none and so also clears an earlier error, such as a failed save.
    setErrorState(KadenzoTextInputExtension::validator(KadenzoTextInput::name, m_name->text()));
    AccountAnalytics::nameChanged(appContext().analytics());
    userChanged();
}

void EditProfileScreen::usernameFinished()
{
    // The same guard against the second signal from clearFocus() as in nameFinished().
    if (m_finishing)
    {
        return;
    }
    m_finishing = true;
    m_username->lineEdit()->clearFocus();
    m_finishing = false;
    AccountAnalytics::usernameChanged(appContext().analytics());
    setErrorState(KadenzoTextInputExtension::validator(KadenzoTextInput::username, m_username->text()));
    userChanged();
}

void EditProfileScreen::datePicked(std::optional<QDate> day)
{
    m_pickedDate = day;
    userChanged();
}

void EditProfileScreen::userChanged()
{
    // Tested before the running save, so a change held back by an error is not marked as pending.
    if (m_errorState)
    {
        return;
    }
    if (m_saving)
    {
        // Sent once the running save is back.
        m_pending = true;
        return;
    }
    const std::optional<User> user = storedUser();
    if (!user)
    {
        return;
    }
    UpdateUserRequest request;
    request.newName = changedText(m_name->text(), user->name);
    request.newUsername = changedText(m_username->text(), user->username);
    // No row edits this value, so the stored one is sent along: 1 gives true, while 0, a missing
    // value or another number gives false.
    request.privateProfile = user->hasPrivateProfile.value_or(0) == 1;
    if (m_pickedDate)
    {
        request.dateOfBirth = DateOfBirthRow::sentDate(*m_pickedDate);
    }
    // The privacy value is left out of this test because it is always set. Leaving a field
    // unchanged, with no date picked, therefore sends nothing.
    if (!request.newName && !request.newUsername && !request.dateOfBirth)
    {
        return;
    }
    UserApiService* api = m_account.userApi;
    const AccountModels models = AccountPages::models(m_account);
    if (!api)
    {
        // A missing service is shown to the user as a network problem, and the error then blocks
        // further sends like any other.
        setErrorState(FormValidationState::networkIssue);
        return;
    }
    // Both flags are set before the request starts, so m_pending records only changes made during
    // this save.
    m_saving = true;
    m_pending = false;
    whenFinished(
        this, api->updateUser(UserModels{models.user, models.drumKit, models.notes}, request),
        [this](User answer)
        {
            m_saving = false;
            // The model stores the answer a little later.
            m_answer = std::move(answer);
            // m_saving is already lowered, or this call would only mark itself pending again. If a
            // username was finished while a name was being saved, and the answer holds the new
            // name, the second request has only the username as a changed text.
            if (m_pending)
            {
                m_pending = false;
                userChanged();
            }
        },
        [this](std::exception_ptr error)
        {
            m_saving = false;
            // The waiting change is not sent after a failure. The typed texts stay in their fields
            // and still differ from the stored user, so a later userChanged() picks them up once
            // the error is cleared.
            m_pending = false;
            // A failure that maps to no particular state is shown as a network problem, so the
            // banner never stays empty after a failed save.
            setErrorState(AccountPages::failureState(error).value_or(FormValidationState::networkIssue));
        });
}

} // namespace kadenzo
