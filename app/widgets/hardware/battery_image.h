#pragma once

#include <QPainter>
#include <QSizeF>
#include <QWidget>

class QLabel;

namespace kadenzo
{

class StyledLabel;

// The battery glyph on a canvas of width w (28 in BatteryImage): the
// outline 25 × 12 with its terminal, up to four bars coloured by level
// (red up to 0.25, green up to 0.75, dark green above), and a lightning
// bolt with a light halo while charging. Pure.
class BatteryPainter
{
public:
    BatteryPainter(double level, bool charging) : m_level(level), m_charging(charging) {}

    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const BatteryPainter& old) const
    {
        return old.m_level != m_level || old.m_charging != m_charging;
    }

    // The bars drawn for `level` (0 to 4) and their colour.
    static int barCount(double level);
    static QColor fillColor(double level);

    static constexpr QSizeF kSize{28, 12};

private:
    double m_level;
    bool m_charging;
};

// A sensor's battery: the percentage (with a warning icon when the level is
// exactly 0 and not charging) over the glyph. Pressable only in that warning
// case: a press explains in a notification that the reading may be wrong.
// UI thread.
class BatteryImage : public QWidget
{
    Q_OBJECT
public:
    BatteryImage(double level, bool charging, bool showsPercentage, QWidget* parent = nullptr);

    void setState(double level, bool charging);
    double level() const { return m_level; }
    bool charging() const { return m_charging; }
    QString percentageText() const;
    bool showsWarning() const;
    // The whole image is a button only in the warning case.
    bool isPressable() const { return showsWarning(); }

    QSize sizeHint() const override;

    static QString warningTitle();
    static QString warningText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    double glyphTop() const;

    double m_level;
    bool m_charging;
    bool m_showsPercentage;
    bool m_pressed = false;
    StyledLabel* m_percentage = nullptr;
};

} // namespace kadenzo
