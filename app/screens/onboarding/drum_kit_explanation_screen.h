#pragma once

#include "models/classes/drum_kit_item.h"
#include "widgets/drum_kit_explanation/drum_kit_explanation_item_type.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace kadenzo
{

class AssignmentModel;
class Clock;
class ClockTimer;
class DrumKitExplanationItemWidget;
class DrumKitModel;
class DrumKitSamplePlayer;
class DrumKitWidget;
class KadenzoButton;
class ModelRegistry;
class PageScaffold;
class PositionModel;
class SampleModel;
class StyledLabel;

// The kit picture of the kit explanation: the selected kit, 455 wide and
// centred, with a label over each of the given pieces, all placed from the
// middle of the picture's height. It is drawn at scale 1 in a window wider
// than 375 and at 0.8 otherwise, about its centre. The labels may reach past
// its edges over the page: they lie on the label host (the screen), above
// the rest of it, and go with the picture. A label's press opens its
// piece's dialog, whose sample starts on `clock`. UI thread.
class DrumKitExplanationPicture : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 455;
    static constexpr double kSmallScale = 0.8;

    DrumKitExplanationPicture(ModelRegistry& models, Clock& clock, std::vector<DrumKitItem> highlightedItems,
                              QList<DrumKitExplanationItemType> pieces, bool colored, bool labelsHidden,
                              QWidget* labelHost, QWidget* parent = nullptr);
    ~DrumKitExplanationPicture() override;

    double scale() const { return m_scale; }
    DrumKitWidget* kit() const { return m_kit; }
    const QList<DrumKitExplanationItemWidget*>& labels() const { return m_labels; }
    DrumKitExplanationItemWidget* label(DrumKitExplanationItemType type) const;
    void setLabelsHidden(bool hidden);

    // The scale for a window `windowWidth` wide.
    static double scaleFor(double windowWidth) { return windowWidth > 375 ? 1.0 : kSmallScale; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void placeLabels();
    double windowWidth() const;

    ModelRegistry& m_models;
    Clock& m_clock;
    std::vector<DrumKitItem> m_highlighted;
    QList<DrumKitExplanationItemType> m_pieces;
    bool m_colored;
    bool m_labelsHidden;
    double m_scale = 1.0;
    QPointer<QWidget> m_labelHost;
    QSize m_builtFor;
    QPoint m_labelsAt;
    DrumKitWidget* m_kit = nullptr;
    QList<DrumKitExplanationItemWidget*> m_labels;
};

// The kit overview: "This is your drum kit", a line of text and the kit with
// a label on each of its eight pieces. Standalone (opened from a course
// text) it ends with "Done"; in the first-run guide it has "Skip" (on to the
// course suggestion) and "Continue", which walks the pieces one by one on
// DrumKitItemExplanationScreen. An invisible 44 × 44 target at the top left
// closes it. Made, it switches finger drumming off (never back on: the
// opener does that); gone, it resets the personalisation walk. Its samples,
// and the walk's, run on `clock`. UI thread.
class DrumKitExplanationScreen : public QWidget
{
    Q_OBJECT
public:
    DrumKitExplanationScreen(ModelRegistry& models, Clock& clock, bool standalone, QWidget* parent = nullptr);
    ~DrumKitExplanationScreen() override;

    bool standalone() const { return m_standalone; }
    PageScaffold* scaffold() const { return m_scaffold; }
    DrumKitExplanationPicture* picture() const { return m_picture; }
    // "Done" when standalone, else "Continue".
    KadenzoButton* bottomButton() const { return m_button; }
    QWidget* closeTarget() const { return m_closeTarget; }

    // What "Continue" does: sets the walk up and opens its first piece.
    void startWalk();
    // What "Skip" does.
    void skip();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ModelRegistry& m_models;
    Clock& m_clock;
    bool m_standalone;
    QPointer<AssignmentModel> m_assignment;
    PageScaffold* m_scaffold = nullptr;
    DrumKitExplanationPicture* m_picture = nullptr;
    KadenzoButton* m_button = nullptr;
    QWidget* m_closeTarget = nullptr;
};

// One piece of the guide's kit walk: "This is your …", what the piece is,
// the kit with that piece singled out (its labels fade out 300 ms after the
// screen is made, on `clock`), the piece's sample and "Let's play
// the …", which opens the play-the-drum exercise; back from it, the screen
// shows the next piece, or gives way to the course suggestion after the
// last. Leaving it stops a sample that loads or plays. UI thread.
class DrumKitItemExplanationScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLabelsDelayMs = 300;
    static constexpr int kDescriptionHeight = 170;
    static constexpr int kSmallDescriptionHeight = 110;

    DrumKitItemExplanationScreen(ModelRegistry& models, Clock& clock, QWidget* parent = nullptr);
    ~DrumKitItemExplanationScreen() override;

    // The kit item explained (none with an empty kit) and its piece.
    const std::optional<DrumKitItem>& currentItem() const { return m_item; }
    DrumKitExplanationItemType pieceType() const { return m_piece; }
    bool labelsHidden() const { return m_labelsHidden; }
    PageScaffold* scaffold() const { return m_scaffold; }
    DrumKitExplanationPicture* picture() const { return m_picture; }
    QScrollArea* descriptionBox() const { return m_description; }
    DrumKitSamplePlayer* player() const { return m_player; }
    KadenzoButton* playButton() const { return m_button; }
    QWidget* closeTarget() const { return m_closeTarget; }

    // The explained item: the walk's current piece, else the kit's "Snare",
    // else the kit's first item.
    static std::optional<DrumKitItem> itemToExplain(const AssignmentModel* assignment,
                                                    const DrumKitModel* drumKit);

    // What "Let's play the …" does.
    void play();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void build();

    ModelRegistry& m_models;
    Clock& m_clock;
    QPointer<SampleModel> m_samples;
    QPointer<DrumKitModel> m_drumKit;
    QPointer<AssignmentModel> m_assignment;
    QPointer<PositionModel> m_positions;
    std::optional<DrumKitItem> m_item;
    DrumKitExplanationItemType m_piece = DrumKitExplanationItemType::snare;
    bool m_built = false;
    bool m_labelsHidden = false;
    std::unique_ptr<ClockTimer> m_hideLabels;
    PageScaffold* m_scaffold = nullptr;
    QWidget* m_body = nullptr;
    DrumKitExplanationPicture* m_picture = nullptr;
    QScrollArea* m_description = nullptr;
    DrumKitSamplePlayer* m_player = nullptr;
    KadenzoButton* m_button = nullptr;
    QWidget* m_closeTarget = nullptr;
};

} // namespace kadenzo
