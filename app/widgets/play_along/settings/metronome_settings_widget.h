#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QPushButton;

namespace kadenzo
{

class PlayAlongModel;
class StyledLabel;

// The tempo sheet: a title bar 48 high with "Tempo" and a trailing "Close",
// a line on what it does, and a card with one row for each of 100, 90, 80
// and 70 % of the song's starting tempo. The row whose tempo (rounded to a
// whole BPM) is the session's user tempo carries the filled radio mark; a
// click on a row sets that tempo on the session. It stores nothing and
// follows the session model until it goes. Whoever presents it as a bottom
// sheet closes it when `onClose` runs. UI thread.
class MetronomeSettingsWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleBarHeight = 48;
    static constexpr double kFactors[] = {1.0, 0.9, 0.8, 0.7};

    MetronomeSettingsWidget(PlayAlongModel* playAlong, std::function<void()> onClose,
                            QWidget* parent = nullptr);
    ~MetronomeSettingsWidget() override;

    // A sheet whose close action pops it from the navigator that shows it.
    static MetronomeSettingsWidget* sheet(PlayAlongModel* playAlong);

    // The four rows (checked: the marked one), in the order of kFactors.
    const std::vector<QAbstractButton*>& rows() const { return m_rows; }
    QPushButton* closeButton() const { return m_close; }

    // A row's text: the percentage, the whole BPM and, for the first row,
    // the note that it is the original.
    static QString rowText(double factor, double songBpm, bool first);
    // Whether the user tempo falls on the row of `factor`.
    static bool isMarked(double factor, double songBpm, double userBpm);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<PlayAlongModel> m_playAlong;
    QPushButton* m_close = nullptr;
    StyledLabel* m_body = nullptr;
    std::vector<QAbstractButton*> m_rows;
};

} // namespace kadenzo
