#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace kadenzo
{

class DrumKitLoadingWidget;
class DrumKitModel;
class KeyboardDrummingHint;
class ModelRegistry;
class NotesModel;
class ScreenFactory;

// Free play, beside the tab shell: the selected kit's title, the device
// connection button and the kit (or the finger-drumming pads), which grows
// with the area until it is 750 px wide. The title moves aside for the
// widened button; in an area too narrow for both side by side the button
// has a row of its own under the title. Every played note keeps the display
// awake; a finger-drumming key pressed while finger drumming is off brings
// up the hint that offers the drum pads. UI thread.
class FreePlayScreen : public QWidget
{
    Q_OBJECT
public:
    // The width of the left column and its divider.
    static constexpr int kLeftColumn = 376;

    // `screens` makes the connection button; `keepAwake` is called on every
    // played note (nothing when unset).
    FreePlayScreen(ModelRegistry& models, ScreenFactory& screens, std::function<void()> keepAwake = {},
                   QWidget* parent = nullptr);
    ~FreePlayScreen() override;

    // The kit's scale for a window `windowWidth` wide: min(w - 376, 750) / 455.
    static double kitScale(double windowWidth);

    QString title() const;
    DrumKitLoadingWidget* kitView() const { return m_kitView; }
    // Says so when a finger-drumming key is pressed while finger drumming is off.
    KeyboardDrummingHint* keyboardHint() const { return m_keyboardHint; }

protected:
    // A change of language writes the title anew: the kit's name and the
    // words around it are the language's.
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the title and the connection button so that neither covers
    // the other: a slot, for the button's box signal found by name.
    Q_SLOT void layoutTopBar();
    void refreshTitle();
    void placeKit();
    // The button's box (its pill, or the whole button) in the button's parent.
    QRect connectionBox() const;

    ModelRegistry& m_models;
    QPointer<DrumKitModel> m_drumKit;
    QPointer<NotesModel> m_notes;
    std::function<void()> m_keepAwake;
    QLabel* m_title = nullptr;
    QWidget* m_band = nullptr;
    QWidget* m_buttonRow = nullptr;
    QWidget* m_connection = nullptr;
    bool m_layingOut = false;
    QVBoxLayout* m_kitSlot = nullptr;
    DrumKitLoadingWidget* m_kitView = nullptr;
    KeyboardDrummingHint* m_keyboardHint = nullptr;
    double m_scale = -1.0;
    std::optional<double> m_firstWindowWidth;
};

} // namespace kadenzo
