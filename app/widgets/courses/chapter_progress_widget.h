#pragma once

#include "models/database/course.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

class Preferences;
class StyledLabel;

// The reward counters of a course page's header: the tension rods earned
// out of eight per chapter and the drum heads out of one per chapter. An
// orange dot marks a counter until it was tapped once (kept in the
// preferences, so across restarts); a tap calls `onTap` with whether the
// rods were tapped and the tapped icon. Empty until the preferences are
// there. UI thread.
class ChapterProgressWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kRodsExplained = QStringLiteral("tension_rod_explained");
    static inline const QString kHeadsExplained = QStringLiteral("drum_head_explained");

    ChapterProgressWidget(const Course& course, Preferences* preferences,
                          std::function<void(bool isTensionRods, QWidget* anchor)> onTap,
                          QWidget* parent = nullptr);

    void setCourse(const Course& course);
    // Taps a counter as a click does.
    void tapCounter(bool tensionRods);
    bool showsDot(bool tensionRods) const;
    QWidget* tensionRodIcon() const { return m_rodIcon; }
    QWidget* drumHeadIcon() const { return m_headIcon; }
    QString rodsText() const;
    QString headsText() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    Course m_course;
    Preferences* m_preferences;
    std::function<void(bool, QWidget*)> m_onTap;
    QWidget* m_rodIcon;
    QWidget* m_headIcon;
    QWidget* m_rodDot;
    QWidget* m_headDot;
    StyledLabel* m_rods;
    StyledLabel* m_heads;
    QWidget* m_rodCounter;
    QWidget* m_headCounter;
};

} // namespace kadenzo
