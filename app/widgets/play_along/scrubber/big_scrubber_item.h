#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_highway_summary.h"

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class BigScrubberText;
class Clock;

// One section of the strip, 48 high: 220 wide at either end of the song
// (rounded on its outer side), 300 between. It shows the section's letter,
// name and start. In a session the selected loop is green and the others
// alternate light and darker grey; with a result it takes the pass colour
// of its own marker's score, a border when selected and white separators
// between middle sections. A tap calls the tap action with its section.
// UI thread.
class BigScrubberItem : public QWidget
{
    Q_OBJECT
public:
    BigScrubberItem(std::optional<NoteHighwaySummary> summary, std::optional<Midi> selected,
                    const QList<Midi>& sections, Midi section, std::function<void(const Midi&)> tapped,
                    const QList<std::int64_t>& distinctNotes, bool jazzLettering, QWidget* parent = nullptr,
                    Clock* clock = nullptr);
    ~BigScrubberItem() override;

    void setSelected(std::optional<Midi> selected);

    const Midi& section() const { return m_section; }
    QString letter() const { return m_letter; }
    QColor fill() const;
    QColor textColor() const;
    std::optional<QColor> border() const;
    bool isSelected() const;
    BigScrubberText* text() const { return m_text; }

    static int widthFor(int index, int count);
    static constexpr int kHeight = 48;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool passed() const;
    QPainterPath outline() const;

    std::optional<NoteHighwaySummary> m_summary;
    std::optional<Midi> m_selected;
    Midi m_section;
    int m_index;
    int m_count;
    QString m_letter;
    std::function<void(const Midi&)> m_tapped;
    BigScrubberText* m_text;
    QImage m_face;
};

} // namespace kadenzo
