/*
 * Shows a bottom sheet from which the user replaces or deletes the profile picture.
 * changeProfilePicture() puts it on a navigator. Choosing leads from choosePhoto() through a file
 * picker to computeImage(), which prepares the image, uploads it and ends in finish(). Deleting
 * asks for confirmation and then calls the profile service. m_busy spans one run from choosing to
 * the end of the upload and keeps a second from starting. Answers can arrive after the sheet was
 * closed or destroyed, which is what the isOpen() and QPointer checks are for.
 */
#include "widgets/account/profile_picture_sheet.h"

#include "models/responses/error_response.h"
#include "services/analytics/account_analytics.h"
#include "services/api/user_api_service.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/images/profile_picture_image.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/dialogs/wait_box.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/navigator.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcPictureSheet, "kadenzo.profile.picture")

PressableText* entry(const QString& text, const QColor& color, const QString& name)
{
    auto* item = new PressableText(text);
    item->setObjectName(name);
    item->setFont(Theme::font(Theme::TextStyle::titleMedium));
    item->setColor(color);
    item->setAlignment(Qt::AlignCenter);
    item->setMinimumHeight(52);
    return item;
}

// Rethrows the stored exception to learn its type. Only an ErrorResponse yields a code; a null
// pointer or any other exception gives none, so a comparison with a code is then simply false.
std::optional<QString> failureCode(std::exception_ptr error)
{
    try
    {
        if (error)
        {
            std::rethrow_exception(error);
        }
    }
    catch (const ErrorResponse& response)
    {
        return response.message;
    }
    catch (...)
    {
    }
    return std::nullopt;
}
} // namespace

ProfilePictureSheet::ProfilePictureSheet(const AccountServices& account, bool hasPicture, QWidget* parent)
    : QWidget(parent), m_account(account),
      m_choose(entry(AppLocalization::instance().choosePhotoTitle(), Theme::darkText,
                     QStringLiteral("choosePhotoEntry")))
{
    setObjectName(QStringLiteral("ProfilePictureSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(4);
    if (hasPicture)
    {
        m_delete = entry(AppLocalization::instance().deletePhotoTitle(), Theme::error,
                         QStringLiteral("deletePhotoEntry"));
        m_delete->setAction([this] { deleteProfilePicture(); });
        column->addWidget(m_delete);
    }
    m_choose->setAction([this] { choosePhoto(); });
    column->addWidget(m_choose);
}

// Returns the sheet once shown, or null when `context` neither is a navigator nor leads to one.
// Without a user, or with one that has no picture URL, the sheet offers no delete entry.
ProfilePictureSheet* ProfilePictureSheet::changeProfilePicture(QWidget* context,
                                                               const AccountServices& account,
                                                               const std::optional<User>& user)
{
    Navigator* navigator = qobject_cast<Navigator*>(context);
    navigator = navigator ? navigator : Navigator::of(context);
    if (!navigator)
    {
        qCWarning(lcPictureSheet) << "no navigator to show the picture sheet on";
        return nullptr;
    }
    auto* sheet = new ProfilePictureSheet(account, user && user->profilePictureUrl.has_value());
    QPointer<ProfilePictureSheet> watched(sheet);
    DialogOptions options;
    options.bottomSheet = true;
    options.barrierDismissible = true;
    navigator->showDialog(sheet, options,
                          [watched]
                          {
                              if (watched)
                              {
                                  watched->m_closed = true;
                              }
                          });
    return sheet;
}

QString ProfilePictureSheet::startFolder()
{
    // Many homes have no pictures folder; the dialog would open on the
    // program's working folder instead.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

void ProfilePictureSheet::pickWithFileDialog(QWidget* context,
                                             std::function<void(std::optional<QString>)> chosen)
{
    // Over the whole window: the pane that holds the sheet is too narrow
    // for the dialog's list and buttons.
    Navigator* navigator = appContext().applicationKey;
    // The application's navigator serves only when it contains `context`; otherwise the one
    // nearest to `context` takes the dialog.
    if (!navigator || !navigator->isAncestorOf(context))
    {
        navigator = Navigator::of(context);
    }
    if (!navigator)
    {
        // Answered even when nothing can be shown: choosePhoto() clears m_busy in this callback
        // and would otherwise ignore further taps.
        chosen(std::nullopt);
        return;
    }
    QStringList patterns;
    // Builds one filter from the formats the installed image readers support; with png and jpg
    // alone it would be "(*.png *.jpg)".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
    {
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    }
    auto* dialog = new QFileDialog(nullptr, AppLocalization::instance().choosePhotoTitle(), startFolder(),
                                   QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' '))));
    // Drops the window type a dialog has by default, so that it can be embedded as an ordinary
    // widget.
    dialog->setWindowFlags(Qt::Widget);
    // A window's dialog paints its own background; as a widget in the
    // canvas it would show the page through its list and fields.
    dialog->setAutoFillBackground(true);
    // A native dialog is a window of the platform's own and could not be embedded.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setObjectName(QStringLiteral("photoFileDialog"));
    dialog->setMinimumSize(560, 420);
    // One answer per dialog, given once its route is gone, so that what
    // the answer opens (the upload's box) lies over the sheet, not over the
    // closed dialog: the path chosen, or nothing when it closes otherwise.
    auto picked = std::make_shared<std::optional<QString>>();
    auto answered = std::make_shared<bool>(false);
    // The copies of this closure share the flag and the path through the pointers, so whichever
    // runs first answers and the others do nothing.
    auto answer = [answered, picked, chosen]
    {
        if (!*answered)
        {
            *answered = true;
            chosen(*picked);
        }
    };
    QPointer<QFileDialog> watched(dialog);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [answer, picked, watched](const QString& path)
                     {
                         *picked = path.isEmpty() ? std::nullopt : std::optional<QString>(path);
                         // The path is stored before closing because the route's close callback
                         // passes it on. When close() returns false, the answer is given here
                         // instead.
                         if (!KadenzoDialog::close(watched))
                         {
                             answer();
                         }
                     });
    // Cancelling leaves the stored path empty, so the close callback answers with nothing.
    QObject::connect(dialog, &QDialog::rejected, dialog, [watched] { KadenzoDialog::close(watched); });
    DialogOptions options;
    options.barrierDismissible = true;
    navigator->showDialog(dialog, options, answer);
}

void ProfilePictureSheet::choosePhoto()
{
    if (m_busy)
    {
        return;
    }
    // Set before the picker opens, so a second tap is ignored. Every way out has to clear it: no
    // path chosen, the sheet closed meanwhile, or finish(). Only a destroyed sheet needs no reset.
    m_busy = true;
    QPointer<ProfilePictureSheet> self(this);
    auto chosen = [self](std::optional<QString> path)
    {
        if (!self)
        {
            return;
        }
        if (!path || path->isEmpty())
        {
            self->m_busy = false;
            if (self->isOpen())
            {
                self->toast(AppLocalization::instance().missingPhotoTitle(), Navigator::of(self));
            }
            return;
        }
        // The sheet was closed while the picker was open, so the chosen photo is dropped and no
        // upload starts.
        if (!self->isOpen())
        {
            self->m_busy = false;
            return;
        }
        self->m_progress = ActivityIndicator::show(self, AppLocalization::instance().uploadingPhotoTitle());
        self->computeImage(*path);
    };
    if (m_account.pickPhotoFile)
    {
        m_account.pickPhotoFile(this, chosen);
    }
    else
    {
        pickWithFileDialog(this, chosen);
    }
}

// Works in two asynchronous stages, first the image's orientation and then the upload. An image
// that cannot be prepared, whether reported by an empty result or by an exception, shows the same
// error text. Each outcome ends in finish(), so a failed run closes the sheet too.
void ProfilePictureSheet::computeImage(const QString& path)
{
    ++m_preparations;
    whenFinished(
        this, ProfilePictureImage::fixOrientationAsync(path),
        [this](std::optional<QByteArray> jpeg)
        {
            if (!jpeg)
            {
                Navigator* where = Navigator::of(this);
                if (isOpen())
                {
                    toast(AppLocalization::instance().errorPhotoTitle(), where);
                }
                finish();
                return;
            }
            UserApiService* userApi = m_account.userApi;
            if (!userApi)
            {
                qCWarning(lcPictureSheet) << "no profile service to upload the picture with";
                // Looked up before finish() closes the sheet, because the toast comes after it and
                // needs a place to appear.
                Navigator* where = Navigator::of(this);
                finish();
                toast(AppLocalization::instance().offlinePhotoTitle(), where);
                return;
            }
            const AccountModels models = AccountPages::models(m_account);
            whenFinished(
                this, userApi->uploadPhoto(UserModels{models.user, models.drumKit, models.notes}, *jpeg),
                [this] { finish(); },
                [this](std::exception_ptr error)
                {
                    // Both are taken before finish(), which closes the sheet itself: the toast
                    // should depend on whether the sheet was open when the upload failed. The
                    // QPointer becomes null if the navigator is destroyed in between, and toast()
                    // then shows nothing.
                    const bool shown = isOpen();
                    QPointer<Navigator> where = Navigator::of(this);
                    finish();
                    if (shown)
                    {
                        const AppLocalizations& texts = AppLocalization::instance();
                        // Only this server code has a text of its own; other failures, with or
                        // without a code, read as being offline.
                        toast(failureCode(error) == QStringLiteral("file-too-large")
                                  ? texts.photoTooLargeTitle()
                                  : texts.offlinePhotoTitle(),
                              where);
                    }
                });
        },
        [this](std::exception_ptr)
        {
            Navigator* where = Navigator::of(this);
            if (isOpen())
            {
                toast(AppLocalization::instance().errorPhotoTitle(), where);
            }
            finish();
        });
}

void ProfilePictureSheet::finish()
{
    m_busy = false;
    // The progress box lies over the sheet, so it is closed first.
    if (m_progress)
    {
        m_progress->close();
    }
    m_progress = nullptr;
    // Logged whatever came of the upload.
    AccountAnalytics::profilePictureChanged(appContext().analytics());
    // The user may have closed the sheet during the upload; it is then not closed a second time.
    if (isOpen())
    {
        KadenzoDialog::close(this);
    }
}

// A failure leaves the sheet open, so the user can try again; only a successful removal closes it.
// The confirmed action holds a QPointer because the sheet can be gone by the time the user
// confirms.
void ProfilePictureSheet::deleteProfilePicture()
{
    QPointer<ProfilePictureSheet> self(this);
    DeleteConfirmationDialog::show(
        this,
        [self]
        {
            if (!self)
            {
                return;
            }
            UserApiService* userApi = self->m_account.userApi;
            if (!userApi)
            {
                qCWarning(lcPictureSheet) << "no profile service to remove the picture with";
                self->toast(AppLocalization::instance().offlineProfileTitle(), Navigator::of(self));
                return;
            }
            const AccountModels models = AccountPages::models(self->m_account);
            whenFinished(
                self, userApi->removePhoto(UserModels{models.user, models.drumKit, models.notes}),
                [self]
                {
                    // Logged on success only, and before the check below, so a removal counts even
                    // when the sheet was closed meanwhile.
                    AccountAnalytics::deletedProfilePicture(appContext().analytics());
                    if (self->isOpen())
                    {
                        KadenzoDialog::close(self);
                    }
                },
                [self](std::exception_ptr)
                {
                    if (self->isOpen())
                    {
                        self->toast(AppLocalization::instance().offlineProfileTitle(), Navigator::of(self));
                    }
                });
        });
}

void ProfilePictureSheet::toast(const QString& text, Navigator* where)
{
    if (where)
    {
        KadenzoToast::showToast(where, text);
    }
}

QSize ProfilePictureSheet::sizeHint() const
{
    // The height follows the entries: at least 16 + 52 + 24 = 92 with one, and 52 + 4 more, 148,
    // with both.
    return {420, layout()->sizeHint().height()};
}

void ProfilePictureSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF box(rect());
    // The shape reaches 20 pixels below the widget, so its lower rounded corners are clipped away
    // and only the upper ones show. A sheet 92 high gets a shape 112 high.
    shape.addRoundedRect(box.adjusted(0, 0, 0, 20), 20, 20);
    painter.fillPath(shape, Theme::card);
}

} // namespace kadenzo
