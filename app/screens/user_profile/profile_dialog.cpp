/*
 * Shows a profile's name, a close item and a white box of tappable actions as a bottom sheet.
 * actions() derives the list from the profile's flags, and rebuild() empties the box and fills it
 * again from that list, once during construction and then on every FollowModel::changed. A tap
 * reaches trigger(), which either opens the support mail or passes the action to the follow model,
 * after a confirmation for block and mute. The rows are not touched there: they follow when the
 * model signals a change.
 */
#include "screens/user_profile/profile_dialog.h"

#include "models/state/follow_model.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/buttons/tap_area.h"
#include "widgets/classroom/rounded_box.h"
#include "widgets/dialogs/feedback_helper.h"
#include "widgets/dialogs/user_action_dialog.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// share has no text because actions() doesn't offer it. Without a default case, compilers that
// check switches over enums can point out a newly added action that is not handled here.
QString label(ProfileDialogAction action, const AppLocalizations& texts)
{
    switch (action)
    {
    case ProfileDialogAction::report:
        return texts.report();
    case ProfileDialogAction::block:
        return texts.block();
    case ProfileDialogAction::unblock:
        return texts.unblock();
    case ProfileDialogAction::mute:
        return texts.mute();
    case ProfileDialogAction::unmute:
        return texts.unmute();
    case ProfileDialogAction::share:
        break;
    }
    return {};
}

// Block and unblock have the same picture, as do mute and unmute, so only the text tells the two
// states apart.
QString image(ProfileDialogAction action)
{
    switch (action)
    {
    case ProfileDialogAction::report:
        return QStringLiteral("assets/images/profile/report-icon.png");
    case ProfileDialogAction::block:
    case ProfileDialogAction::unblock:
        return QStringLiteral("assets/images/profile/block-icon.png");
    case ProfileDialogAction::mute:
    case ProfileDialogAction::unmute:
    case ProfileDialogAction::share:
        break;
    }
    return QStringLiteral("assets/images/profile/mute-icon.png");
}
} // namespace

// `profile` must not be null, as its name is read at once. `follow` is kept by reference and has
// to outlive the dialog.
ProfileDialog::ProfileDialog(FollowModel& follow, ProfileRef profile, QWidget* parent)
    : QWidget(parent), m_follow(follow), m_profile(std::move(profile))
{
    setObjectName(QStringLiteral("ProfileDialog"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::pageBackground);
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(12);
    auto* top = new QHBoxLayout();
    auto* title = new StyledLabel(Theme::TextStyle::titleMedium);
    title->setText(m_profile->name.value_or(QString()));
    title->setColor(Theme::darkText);
    title->setAlignment(Qt::AlignHCenter);
    top->addWidget(title, 1);
    // The navigator is looked up on the press, not now: show() creates the dialog without a
    // parent, so it isn't inside a navigator yet while this runs.
    auto* close = PageScaffold::topBarItem(TopBarStyle::close, std::nullopt,
                                           [this]
                                           {
                                               if (Navigator* navigator = Navigator::of(this))
                                               {
                                                   navigator->pop();
                                               }
                                           });
    if (close)
    {
        close->setObjectName(QStringLiteral("closeSheet"));
        top->addWidget(close);
    }
    column->addLayout(top);
    m_box = new RoundedBox(Qt::white, 16);
    // Passing the box as parent installs the layout on it. rebuild() reaches it through
    // m_box->layout(), so this has to come before the first call.
    new QVBoxLayout(m_box);
    m_box->layout()->setContentsMargins(16, 4, 16, 4);
    column->addWidget(m_box);
    rebuild();
    // Qt drops this connection when either object is destroyed, so no disconnect is needed.
    connect(&m_follow, &FollowModel::changed, this, &ProfileDialog::rebuild);
}

// Being blocked decides first: a blocked profile gets report and unblock, even if it is also
// followed. Unset flags count as false, so a profile without any gives report and block. One that
// is followed, muted and not blocked gives report, block and unmute.
QList<ProfileDialogAction> ProfileDialog::actions(const ProfileUser& profile)
{
    QList<ProfileDialogAction> result{ProfileDialogAction::report};
    const bool blocked = profile.blockedByMe.value_or(false);
    result.append(blocked ? ProfileDialogAction::unblock : ProfileDialogAction::block);
    if (!blocked && profile.followedByMe.value_or(false))
    {
        result.append(profile.mutedByMe.value_or(false) ? ProfileDialogAction::unmute
                                                        : ProfileDialogAction::mute);
    }
    return result;
}

void ProfileDialog::rebuild()
{
    QLayout* layout = m_box->layout();
    // takeAt() hands over the layout item, and deleting that item leaves its widget alive, so both
    // are deleted. The index stays 0 because the remaining items move up.
    while (QLayoutItem* item = layout->takeAt(0))
    {
        delete item->widget();
        delete item;
    }
    const AppLocalizations& texts = localizations(this);
    m_shown = actions(*m_profile);
    for (int i = 0; i < m_shown.size(); ++i)
    {
        // Lines go between rows only, so three actions make five widgets in the box.
        if (i > 0)
        {
            auto* line = new QWidget();
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: #C9C9C9;"));
            layout->addWidget(line);
        }
        const ProfileDialogAction action = m_shown[i];
        auto* row = new QWidget();
        row->setFixedHeight(52);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(12);
        rowLayout->addWidget(new AssetImageView(image(action), QSize(24, 24)));
        auto* text = new StyledLabel(Theme::TextStyle::bodyLarge);
        text->setText(label(action, texts));
        text->setColor(Theme::darkText);
        rowLayout->addWidget(text, 1);
        // The handler keeps the action itself and not its index, so it doesn't depend on m_shown,
        // which the next rebuild replaces.
        auto* tap = new TapArea(row, [this, action] { trigger(action); });
        tap->setObjectName(QStringLiteral("sheetEntry"));
        layout->addWidget(tap);
    }
}

void ProfileDialog::trigger(ProfileDialogAction action)
{
    ProfileRef profile = m_profile;
    FollowModel* follow = &m_follow;
    switch (action)
    {
    case ProfileDialogAction::report:
        FeedbackHelper::sendGenericSupportEmail();
        return;
    case ProfileDialogAction::block:
    case ProfileDialogAction::mute:
    {
        // The confirmation's callback holds its own copy of the profile reference and watches the
        // model, and it doesn't capture `this`. A confirmed action therefore still goes out if
        // this sheet has closed, and is dropped if the model is gone.
        QPointer<FollowModel> model(follow);
        UserActionDialog::show(this,
                               action == ProfileDialogAction::block ? UserAction::block : UserAction::mute,
                               [model, profile, action]
                               {
                                   if (model)
                                   {
                                       static_cast<void>(model->handleButtonDialogAction(profile, action));
                                   }
                               });
        return;
    }
    case ProfileDialogAction::unblock:
    case ProfileDialogAction::unmute:
        // Undoing a block or mute isn't confirmed first. The result is not waited for; the rows
        // change once the model emits its signal.
        static_cast<void>(follow->handleButtonDialogAction(profile, action));
        return;
    case ProfileDialogAction::share:
        return;
    }
}

// Returns false, with nothing created, when `context` has no navigator. True means only that the
// sheet was handed to the navigator, not that the user chose an action.
bool ProfileDialog::show(QWidget* context, FollowModel& follow, ProfileRef profile)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
    {
        return false;
    }
    DialogOptions options;
    options.bottomSheet = true;
    navigator->showDialog(new ProfileDialog(follow, std::move(profile)), options);
    return true;
}

} // namespace kadenzo
