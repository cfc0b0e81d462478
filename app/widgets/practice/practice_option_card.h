#pragma once

#include "models/classes/guided_practice_options.h"
#include "widgets/tutorial/tutorial_dialog.h"

#include <QRect>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class KadenzoSwitch;
class Preferences;
class PracticeTempoCard;

// The guided-practice options: the start tempo, then adaptive tempo and
// auto pause, each with an info icon that opens its explanation and a
// switch. A switch writes its option into the options, stores it and
// reports the change. A disabled card is grey and ignores input. UI thread.
class PracticeOptionCard : public QWidget
{
    Q_OBJECT
public:
    PracticeOptionCard(GuidedPracticeOptions* options, Preferences* preferences, bool disabled,
                       std::function<void()> onChanged, QWidget* parent = nullptr);

    PracticeTempoCard* tempoCard() const { return m_tempo; }
    KadenzoSwitch* adaptiveTempoSwitch() const { return m_adaptive; }
    KadenzoSwitch* autoPauseSwitch() const { return m_autoPause; }
    // The info icons of the two rows.
    QWidget* adaptiveTempoInfo() const { return m_adaptiveInfo; }
    QWidget* autoPauseInfo() const { return m_autoPauseInfo; }

    // Where an explanation opens for an info icon whose top-left corner is
    // at `icon` in a root view `rootHeight` high: the popover's box (375
    // wide, as high as the root) in root coordinates, its arrow's x and
    // whether the arrow points up (icon in the upper half).
    struct TooltipPlacement
    {
        QRect box;
        double arrowX = 0.0;
        TutorialDialog::Direction direction = TutorialDialog::Direction::up;
    };
    static TooltipPlacement tooltipPlacement(QPointF icon, double rootHeight, double topInset = 0.0);

    static constexpr int kTooltipWidth = 375;
    static inline const QString kInfoAsset = QStringLiteral("assets/images/hardware/device-info.png");

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* optionRow(const QString& title, const QString& description, bool value, const char* key,
                       bool GuidedPracticeOptions::*field, KadenzoSwitch** control, QWidget** info);
    void showTooltip(QWidget* icon, const QString& title, const QString& description);

    GuidedPracticeOptions* m_options;
    Preferences* m_preferences;
    bool m_disabled;
    std::function<void()> m_onChanged;
    PracticeTempoCard* m_tempo = nullptr;
    KadenzoSwitch* m_adaptive = nullptr;
    KadenzoSwitch* m_autoPause = nullptr;
    QWidget* m_adaptiveInfo = nullptr;
    QWidget* m_autoPauseInfo = nullptr;
};

} // namespace kadenzo
