#include "screens/user_profile/profile_info_row.h"

#include "models/provider/model_registry.h"
#include "models/state/follow_model.h"
#include "screens/user_profile/profile_dialog.h"
#include "services/app_hooks.h"
#include "services/async_helpers.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/widget_resources.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QHBoxLayout>
#include <QPointer>

namespace kadenzo
{

ProfileInfoRow::ProfileInfoRow(ModelRegistry& models, bool own, ProfileRef profile,
                               std::function<void()> changed, QWidget* parent)
    : QWidget(parent), m_models(models), m_follow(models.get<FollowModel>()), m_own(own),
      m_profile(std::move(profile)), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("profileInfoRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_following = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::verySmallWithPadding);
    m_following->setObjectName(QStringLiteral("followingCount"));
    m_following->setOnPressed([this] { openList(true); });
    m_followers = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::verySmallWithPadding);
    m_followers->setObjectName(QStringLiteral("followersCount"));
    m_followers->setOnPressed([this] { openList(false); });
    row->addWidget(m_following, 1);
    row->addWidget(m_followers, 1);
    if (!own && m_profile && m_follow)
    {
        auto* overflow = new ImageButton();
        overflow->setObjectName(QStringLiteral("overflowButton"));
        overflow->setImage(loadAssetImage(QStringLiteral("assets/images/config/overflow-icon-horizontal.png"),
                                          devicePixelRatioF()));
        overflow->setFixedSize(32, 32);
        connect(overflow, &ImageButton::clicked, this,
                [this] { ProfileDialog::show(this, *m_follow, m_profile); });
        m_overflow = overflow;
        row->addWidget(overflow);
    }
    m_main = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::verySmallWithPadding);
    m_main->setObjectName(QStringLiteral("mainButton"));
    m_main->setOnPressed([this] { mainPressed(); });
    row->addWidget(m_main, 1);
    refresh();
    if (m_follow)
    {
        connect(m_follow, &FollowModel::changed, this, &ProfileInfoRow::refresh);
    }
}

QString ProfileInfoRow::countText(FollowModel* follow, const ProfileUser* profile, bool following)
{
    std::optional<QString> key;
    if (profile && profile->me.has_value() && !*profile->me)
    {
        key = profile->id;
    }
    if (follow)
    {
        if (auto list = follow->getList(following, key); list && list->total())
        {
            return QString::number(*list->total());
        }
    }
    if (profile)
    {
        const auto& count = following ? profile->followingCount : profile->followersCount;
        if (count)
        {
            return QString::number(*count);
        }
    }
    return QStringLiteral("-");
}

void ProfileInfoRow::refresh()
{
    const AppLocalizations& texts = localizations(this);
    m_following->setTitle(texts.followingCountTitle(countText(m_follow, m_profile.get(), true)));
    m_followers->setTitle(texts.followersCountTitle(countText(m_follow, m_profile.get(), false)));
    if (m_own || !m_profile)
    {
        m_main->setTitle(texts.editProfileTitle());
        m_main->setButtonStyle(KadenzoButtonStyle::secondary);
        return;
    }
    const ButtonAction action = buttonActionFor(*m_profile);
    m_main->setTitle(title(action));
    m_main->setButtonStyle(isEmphasised(action) ? KadenzoButtonStyle::primaryFollow
                                                : KadenzoButtonStyle::secondary);
}

void ProfileInfoRow::openList(bool following)
{
    if (!m_profile)
    {
        return;
    }
    if (QWidget* page = appHooks().createFollowListScreen(*m_profile, following, false))
    {
        KadenzoNavigator::push(this, page);
    }
    else
    {
        appHooks().showToast(this, QStringLiteral("Something went wrong"));
    }
}

void ProfileInfoRow::mainPressed()
{
    if (m_own || !m_profile)
    {
        if (QWidget* page = appHooks().createEditProfileScreen())
        {
            KadenzoNavigator::push(this, page);
        }
        return;
    }
    if (m_busy || !m_follow)
    {
        return;
    }
    m_busy = true;
    m_main->setLoading(true);
    whenFinished(
        this, m_follow->handleButtonAction(m_profile, buttonActionFor(*m_profile)),
        [this]
        {
            m_busy = false;
            m_main->setLoading(false);
            if (m_changed)
            {
                m_changed();
            }
        },
        [this](std::exception_ptr)
        {
            m_busy = false;
            m_main->setLoading(false);
        });
}

} // namespace kadenzo
