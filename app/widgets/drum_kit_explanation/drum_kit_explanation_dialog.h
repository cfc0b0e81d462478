#pragma once

#include "widgets/drum_kit_explanation/drum_kit_explanation_item_type.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class Clock;
class DrumKitSamplePlayer;
class KadenzoButton;
class SampleModel;

// What one kit piece is: a white card with its full name and a Done
// button, its description and its sample player, over an orange band;
// bottom-centred, 375 wide, 16 from the left, top and right and 68 above
// the bottom. Closing it while its sample plays stops the song and ends the
// playing state without notifying. UI thread.
class DrumKitExplanationDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 375;
    static constexpr int kMargin = 16;
    static constexpr int kBottomMargin = 68;

    // The sample starts on `clock`.
    DrumKitExplanationDialog(DrumKitExplanationItemType pieceType, Clock& clock, QWidget* parent = nullptr);

    // Shows the dialog on the navigator that holds `context`; `closed` runs
    // when it goes.
    static bool show(QWidget* context, DrumKitExplanationItemType pieceType, Clock& clock,
                     std::function<void()> closed = {});

    DrumKitExplanationItemType pieceType() const { return m_pieceType; }
    DrumKitSamplePlayer* player() const { return m_player; }
    KadenzoButton* doneButton() const { return m_done; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrumKitExplanationItemType m_pieceType;
    QPointer<SampleModel> m_samples;
    DrumKitSamplePlayer* m_player;
    KadenzoButton* m_done;
};

} // namespace kadenzo
