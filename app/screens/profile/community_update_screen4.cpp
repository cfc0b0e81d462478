/*
 * Shows the picture and birth-date rows for the stored user, saves a picked date and closes the
 * two sign-up steps together. refresh() runs at construction and on the user model's change
 * signal, and fills the rows and bottom buttons from stored data alone. A picked date goes through
 * datePicked() to userChanged(), which sends it; the row gets its stored date only through
 * refresh(). m_saving admits one request at a time, and m_closing keeps a second tap from closing
 * more pages.
 */
#include "screens/profile/community_update_screen4.h"

#include "app_localizations.h"
#include "models/state/user_model.h"
#include "screens/profile/profile_page_frame.h"
#include "services/api/user_api_service.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/account/profile_picture_sheet.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/profile_picture_widget.h"
#include "widgets/page/styled_label.h"
#include "widgets/profile/date_of_birth_row.h"

#include <QLoggingCategory>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcPictureStep, "kadenzo.profile")

const AppLocalizations& pictureStepTexts()
{
    // One English set serves all calls as the fallback and lives until the program ends, so
    // references to it stay valid.
    static const std::unique_ptr<AppLocalizations> english =
        lookupAppLocalizations(QLocale(QLocale::English));
    const AppLocalizations* current = appContext().localizations();
    return current ? *current : *english;
}

StyledLabel* stepLabel(Theme::TextStyle style, const QString& text)
{
    auto* label = new StyledLabel(style);
    label->setText(text);
    return label;
}
} // namespace

// The account is kept by reference and read again on later taps and saves, so it must outlive the
// page.
CommunityUpdateScreen4::CommunityUpdateScreen4(const AccountServices& account, QWidget* opener,
                                               QWidget* parent)
    : QWidget(parent), m_account(account), m_opener(opener)
{
    setObjectName(QStringLiteral("CommunityUpdateScreen4"));
    const AppLocalizations& texts = pictureStepTexts();
    m_userModel = AccountPages::userModel(m_account);
    m_bottom = new OnboardingBottomWidget();
    QVBoxLayout* column = buildProfilePage(this, texts.accountSettingsTitle(), m_bottom);

    // The rows share one parent so that refresh() can hide them together when there is no user.
    m_content = new QWidget();
    auto* rows = new QVBoxLayout(m_content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    // The picture gets a box of its own because refresh() replaces it: a new one added to this box
    // keeps its place above the button, where adding it to the rows would put it last.
    m_pictureBox = new QWidget();
    auto* pictureLayout = new QVBoxLayout(m_pictureBox);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(m_pictureBox, 0, Qt::AlignHCenter);
    m_changePicture = new PressableText(texts.changeProfilePictureTitle());
    m_changePicture->setObjectName(QStringLiteral("changePictureButton"));
    m_changePicture->setFont(Theme::font(Theme::TextStyle::titleSmall));
    m_changePicture->setColor(Theme::accentBlue);
    m_changePicture->setAction(
        [this]
        {
            // The user is read at the tap, not when the page is built, so the sheet gets the user
            // stored at that moment.
            ProfilePictureSheet::changeProfilePicture(this, m_account,
                                                      m_userModel ? m_userModel->user() : std::nullopt);
        });
    rows->addWidget(m_changePicture, 0, Qt::AlignHCenter);
    rows->addWidget(stepLabel(Theme::TextStyle::bodyMedium, texts.changeProfilePictureDescription()));
    rows->addSpacing(8);
    rows->addWidget(stepLabel(Theme::TextStyle::titleMedium, texts.addDateOfBirthTitle()));
    rows->addWidget(stepLabel(Theme::TextStyle::bodyMedium, texts.addDateOfBirthDescription()));
    m_dateRow = new DateOfBirthRow([this](std::optional<QDate> day) { datePicked(day); }, m_account.pickDate);
    rows->addWidget(m_dateRow);
    rows->addSpacing(8);
    rows->addWidget(stepLabel(Theme::TextStyle::titleMedium, texts.privacySettingsTitle()));
    rows->addWidget(stepLabel(Theme::TextStyle::bodyMedium, texts.switchPrivateAccountDescription()));
    column->addWidget(m_content);
    column->addStretch(1);

    if (m_userModel)
    {
        connect(m_userModel, &StateModel::changed, this, &CommunityUpdateScreen4::refresh);
    }
    // The first fill. With no model it hides the rows and leaves "Maybe Later" as the usable
    // button.
    refresh();
}

bool CommunityUpdateScreen4::pictureAndBirthDateComplete(const UserModel* user)
{
    // Only presence is tested. A user with a date of birth but no picture gives false, so "Done"
    // stays disabled.
    return user && user->user() && user->user()->dateOfBirth && user->user()->profilePictureUrl;
}

void CommunityUpdateScreen4::refresh()
{
    const AppLocalizations& texts = pictureStepTexts();
    // A copy, so the whole refresh works from one state of the user.
    const std::optional<User> user = m_userModel ? m_userModel->user() : std::nullopt;
    m_content->setVisible(user.has_value());
    if (user)
    {
        // The picture is rebuilt only for the first user or a different URL; a change to the date
        // of birth alone keeps the widget.
        if (!m_picture || m_picture->url() != user->profilePictureUrl)
        {
            // Deleting a widget also removes it from its layout, so the box holds one picture at a
            // time. On the first pass the pointer is null and the delete does nothing.
            delete m_picture;
            m_picture =
                new ProfilePictureWidget(user->profilePictureUrl, 60, QStringLiteral("profile"), true);
            m_picture->setObjectName(QStringLiteral("profilePicture"));
            m_pictureBox->layout()->addWidget(m_picture);
        }
        m_dateRow->setStored(user->dateOfBirth);
    }
    const bool complete = pictureAndBirthDateComplete(m_userModel);
    m_bottom->setPrimary(texts.doneTitle(), complete, [this] { closeSteps(); });
    m_bottom->setText(texts.maybeLaterButton(), [this] { closeSteps(); });
    m_bottom->textButton()->setVisible(!complete);
}

void CommunityUpdateScreen4::datePicked(std::optional<QDate> day)
{
    // A pick of none is stored too, and userChanged() then returns without sending anything.
    m_pickedDate = day;
    userChanged();
}

void CommunityUpdateScreen4::userChanged()
{
    if (m_saving || !m_pickedDate)
    {
        return;
    }
    UserApiService* api = m_account.userApi;
    if (!api)
    {
        qCWarning(lcPictureStep) << "no profile service: the date of birth is not saved";
        return;
    }
    UpdateUserRequest request;
    // The date is the only field set here; the rest of the request keeps its defaults.
    request.dateOfBirth = DateOfBirthRow::sentDate(*m_pickedDate);
    const AccountModels models = AccountPages::models(m_account);
    // Raised before the request starts, so that a callback can only lower it afterwards. Both
    // callbacks must do so, or no later date would be sent.
    m_saving = true;
    whenFinished(
        this, api->updateUser(UserModels{models.user, models.drumKit, models.notes}, request),
        [this](User) { m_saving = false; },
        [this](std::exception_ptr)
        {
            // The row keeps showing the stored date.
            m_saving = false;
            qCWarning(lcPictureStep) << "the date of birth could not be saved";
        });
}

void CommunityUpdateScreen4::closeSteps()
{
    // The flag is not lowered again: a second tap while the page is on its way out must not pop a
    // page of the calling flow.
    if (m_closing)
    {
        return;
    }
    m_closing = true;
    // This step and the place step, back to the flow that opened them.
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
    {
        return;
    }
    // From here on only the local navigator is used, no member, as the pop may end this page's
    // life. The check below relies on the page beneath now being the current one.
    navigator->pop();
    // The name must match the one set in the CommunityUpdateScreen3 constructor, or that page
    // would stay open. With sign-up, place and picture pages stacked, the first pop leaves two
    // routes and the second leaves the sign-up page. The count test keeps the last route in place.
    if (navigator->routeCount() > 1 && navigator->currentPage() &&
        navigator->currentPage()->objectName() == QLatin1String("CommunityUpdateScreen3"))
    {
        navigator->pop();
    }
}

} // namespace kadenzo
