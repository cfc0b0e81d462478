/*
 * Lays out and drives a profile's counts and buttons by hand, without a QLayout. `refresh` writes
 * the titles from the follow model and the profile, then `arrange` measures the parts, picks one
 * line or two, fixes the row's height to match and lets `placeLine` set the geometry. Measuring
 * goes by the titles and not by the buttons' current sizes, so switching a button between padded
 * and compact cannot change the choice of lines. A follow action holds `m_busy` until it finishes.
 */
#include "screens/user_profile/profile_info_row.h"

#include "models/provider/model_registry.h"
#include "models/state/follow_model.h"
#include "screens/user_profile/profile_dialog.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"

#include <QFontMetricsF>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
constexpr int kSpacing = 8;

// The size of the buttons while their line has room for their side padding,
// and without it.
KadenzoButtonSize sizeFor(bool padded)
{
    return padded ? KadenzoButtonSize::verySmallWithPadding : KadenzoButtonSize::verySmall;
}

// The width a part asks for: a button's title with the side padding of its
// padded or compact size and its shadow margins (as if not loading, so that a spinner moves
// nothing); any other part its own width.
int wantedWidth(QWidget* part, bool padded)
{
    auto* button = qobject_cast<KadenzoButton*>(part);
    if (!button)
    {
        return part->sizeHint().width();
    }
    KadenzoButtonState state;
    state.isEnabled = button->isButtonEnabled();
    state.hideShadows = button->hidesShadows();
    const KadenzoButtonLook look = resolveKadenzoButton(button->buttonStyle(), sizeFor(padded), state);
    QFont font(Theme::fontFamily());
    font.setPixelSize(look.titleSize);
    font.setWeight(QFont::Weight(look.titleWeight));
    const double title = QFontMetricsF(font).horizontalAdvance(button->title());
    // The title is rounded up and given 2 pixels to spare, so that rounding does not cut its end.
    // A title of 50.3 with side paddings of 10 and a shadow margin of 4 asks for 51 + 2 + 20 + 8 =
    // 81.
    return int(std::ceil(title)) + 2 + look.padding.left() + look.padding.right() +
           2 * shadowMargin(look.shadows);
}

int lineWidth(const QList<QWidget*>& parts, bool padded)
{
    int total = kSpacing * int(std::max<qsizetype>(parts.size() - 1, 0));
    for (QWidget* part : parts)
    {
        total += wantedWidth(part, padded);
    }
    return total;
}
} // namespace

ProfileInfoRow::ProfileInfoRow(ModelRegistry& models, ScreenFactory& screens, bool own, ProfileRef profile,
                               std::function<void()> changed, QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens), m_follow(models.get<FollowModel>()), m_own(own),
      m_profile(std::move(profile)), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("profileInfoRow"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_following = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::verySmallWithPadding);
    m_following->setObjectName(QStringLiteral("followingCount"));
    m_following->setOnPressed([this] { openList(true); });
    m_followers = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::verySmallWithPadding);
    m_followers->setObjectName(QStringLiteral("followersCount"));
    m_followers->setOnPressed([this] { openList(false); });
    m_following->setParent(this);
    m_followers->setParent(this);
    // The overflow button's tap dereferences `m_follow` and hands on `m_profile`, so it exists
    // only where both are set.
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
        overflow->setParent(this);
    }
    m_main = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::verySmallWithPadding);
    m_main->setObjectName(QStringLiteral("mainButton"));
    m_main->setOnPressed([this] { mainPressed(); });
    m_main->setParent(this);
    // Has to wait for the buttons above: it sets their titles and arranges the parts at once,
    // using `m_main` and `m_overflow`.
    refresh();
    if (m_follow)
    {
        connect(m_follow, &FollowModel::changed, this, &ProfileInfoRow::refresh);
    }
}

// The first source with a number wins: a loaded list's total of 12 shows "12" even if the profile
// says 10, and a total of 0 shows "0", since it is a value and not a gap. Both pointers may be
// null; with neither, the text is "-".
QString ProfileInfoRow::countText(FollowModel* follow, const ProfileUser* profile, bool following)
{
    std::optional<QString> key;
    // The id is the key only when `me` is known to be false. The own profile, a null one and one
    // with `me` unset look up the list without a key.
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

QList<QWidget*> ProfileInfoRow::countParts() const
{
    QList<QWidget*> parts{m_following, m_followers};
    if (m_overflow)
    {
        parts.append(m_overflow);
    }
    return parts;
}

QList<QWidget*> ProfileInfoRow::allParts() const
{
    QList<QWidget*> parts = countParts();
    parts.append(m_main);
    return parts;
}

bool ProfileInfoRow::fitsOneLine(int width) const
{
    // The padded widths decide, so the main button moves down before any button gives up its
    // padding; an exact fit still counts as one line.
    return lineWidth(allParts(), true) <= width;
}

int ProfileInfoRow::lineHeight() const
{
    int height = 0;
    for (QWidget* part : allParts())
    {
        height = std::max(height, part->sizeHint().height());
    }
    return height;
}

int ProfileInfoRow::heightForWidth(int width) const
{
    // Both lines take the height of the tallest part: at 36 pixels a wrapped row is 2 * 36 + 8 =
    // 80 high.
    return fitsOneLine(width) ? lineHeight() : 2 * lineHeight() + kSpacing;
}

QSize ProfileInfoRow::sizeHint() const
{
    return QSize(lineWidth(allParts(), true), lineHeight());
}

QSize ProfileInfoRow::minimumSizeHint() const
{
    // The row may shrink until the first line just fits without padding. The main button is left
    // out, as it has moved to its own line by then.
    return QSize(lineWidth(countParts(), false), lineHeight());
}

void ProfileInfoRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Changing the height here can come back through `resizeEvent`; the nested pass finds the height
// already right and just places the parts. `minimumHeight` is compared too, because a row that
// happens to have the right height still has to be pinned to it.
void ProfileInfoRow::arrange()
{
    const int available = width();
    m_wrapped = !fitsOneLine(available);
    // The row's height follows its width; the page's layout takes it from here.
    if (const int needed = heightForWidth(available); height() != needed || minimumHeight() != needed)
    {
        setFixedHeight(needed);
    }
    if (!m_wrapped)
    {
        placeLine(allParts(), 0, available);
        return;
    }
    placeLine(countParts(), 0, available);
    placeLine({m_main}, lineHeight() + kSpacing, available);
}

// Gives the parts their wanted widths, then spreads the difference to `width` over the buttons; a
// part that is no button keeps its width. The button sizes are set in the first loop because the
// second reads `sizeHint` for the heights.
void ProfileInfoRow::placeLine(const QList<QWidget*>& parts, int top, int width)
{
    // Buttons keep their padding while the line has room for it.
    const bool padded = lineWidth(parts, true) <= width;
    QList<int> widths;
    QList<KadenzoButton*> growing;
    int used = kSpacing * int(parts.size() - 1);
    for (QWidget* part : parts)
    {
        if (auto* button = qobject_cast<KadenzoButton*>(part))
        {
            if (button->buttonSize() != sizeFor(padded))
            {
                button->setButtonSize(sizeFor(padded));
            }
            growing.append(button);
        }
        widths.append(wantedWidth(part, padded));
        used += widths.last();
    }
    // What is left (or missing) is shared by the buttons alike.
    const int share = growing.isEmpty() ? 0 : (width - used) / int(growing.size());
    // With 307 pixels for parts that use 290, 17 are left for three buttons: 5 each, and the
    // remainder of 2 gives one more pixel to the first two, 6 + 6 + 5.
    int remainder = growing.isEmpty() ? 0 : (width - used) % int(growing.size());
    const int height = lineHeight();
    int x = 0;
    for (qsizetype i = 0; i < parts.size(); ++i)
    {
        int partWidth = widths[i];
        if (qobject_cast<KadenzoButton*>(parts[i]))
        {
            // A line that is too narrow has a negative share, so the buttons shrink alike, but not
            // below 0.
            partWidth = std::max(0, partWidth + share + (remainder > 0 ? 1 : 0));
            remainder = std::max(0, remainder - 1);
        }
        const int partHeight = std::min(height, parts[i]->sizeHint().height());
        parts[i]->setGeometry(x, top + (height - partHeight) / 2, partWidth, partHeight);
        x += partWidth + kSpacing;
    }
}

void ProfileInfoRow::refresh()
{
    const AppLocalizations& texts = localizations(this);
    m_following->setTitle(texts.followingCountTitle(countText(m_follow, m_profile.get(), true)));
    m_followers->setTitle(texts.followersCountTitle(countText(m_follow, m_profile.get(), false)));
    // No profile counts as the own one, here and in `mainPressed`, so `buttonActionFor` is reached
    // only with a profile.
    if (m_own || !m_profile)
    {
        m_main->setTitle(texts.editProfileTitle());
        m_main->setButtonStyle(KadenzoButtonStyle::secondary);
    }
    else
    {
        const ButtonAction action = buttonActionFor(*m_profile);
        m_main->setTitle(title(action, appContext().texts()));
        m_main->setButtonStyle(isEmphasised(action) ? KadenzoButtonStyle::primaryFollow
                                                    : KadenzoButtonStyle::secondary);
    }
    // New labels may need another line.
    updateGeometry();
    // `updateGeometry` only tells the parent's layout; if the row keeps its size no resize event
    // follows, so the new labels are placed here.
    arrange();
}

void ProfileInfoRow::openList(bool following)
{
    if (!m_profile)
    {
        return;
    }
    if (QWidget* page = m_screens.createFollowListScreen(*m_profile, following, false))
    {
        KadenzoNavigator::push(this, page);
    }
    else
    {
        KadenzoToast::showToast(this, QStringLiteral("Something went wrong"));
    }
}

void ProfileInfoRow::mainPressed()
{
    if (m_own || !m_profile)
    {
        if (QWidget* page = m_screens.createEditProfileScreen())
        {
            KadenzoNavigator::push(this, page);
        }
        return;
    }
    // A second tap while an action runs is dropped, so two actions from this row do not overlap.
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
            // The row is ready again before `m_changed` runs. ProfileScreen passes
            // `scheduleRebuild`, which waits for the event loop, so the row is not replaced inside
            // its own callback.
            m_busy = false;
            m_main->setLoading(false);
            if (m_changed)
            {
                m_changed();
            }
        },
        [this](std::exception_ptr)
        {
            // A failure frees the button for another try but does not run `m_changed`.
            m_busy = false;
            m_main->setLoading(false);
        });
}

} // namespace kadenzo
