#include "screens/account_settings/profile_list_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/follow_model.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QLoggingCategory>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcProfileList, "kadenzo.profiles")
}

ProfileListScreen::ProfileListScreen(ModelRegistry& models, ProfileListType type, QWidget* parent)
    : QWidget(parent), m_type(type)
{
    setObjectName(QStringLiteral("ProfileListScreen"));
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 32, 16, 16);
    auto* name = new StyledLabel(Theme::TextStyle::titleMedium);
    name->setObjectName(QStringLiteral("profileListName"));
    name->setText(title(type));
    name->setColor(Theme::darkText);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    column->addStretch();

    PageScaffoldOptions options;
    options.title = title(type);
    m_scaffold = new PageScaffold(body, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    qCInfo(lcProfileList).noquote() << "ProfileListScreen opened for" << title(type);
    if (auto* follow = models.get<FollowModel>())
    {
        follow->list(type).clear();
        follow->loadProfiles(type);
    }
}

QString ProfileListScreen::title(ProfileListType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case ProfileListType::sentFollowRequests:
        return texts.followRequestsSentTitle();
    case ProfileListType::mutedUsers:
        return texts.mutedProfilesTitle();
    case ProfileListType::blockedUsers:
        break;
    }
    return texts.blockedProfilesTitle();
}

} // namespace kadenzo
