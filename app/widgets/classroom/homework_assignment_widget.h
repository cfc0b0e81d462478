#pragma once

#include <QWidget>

namespace kadenzo
{

class CoverArtImage;

// One chapter part as a row: its cover (42 × 42, radius 10), the title on one
// line cut with an ellipsis, a small blue square after it while the part is
// chosen for the current homework, and the subtitle under it (when not
// empty) scaled down to fit. UI thread.
class HomeworkAssignmentWidget : public QWidget
{
    Q_OBJECT
public:
    HomeworkAssignmentWidget(const QString& coverArt, const QString& title, const QString& subtitle, bool marked,
                             QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked);
    CoverArtImage* cover() const { return m_cover; }

    QSize sizeHint() const override { return {240, kCoverSize}; }
    QSize minimumSizeHint() const override { return {kCoverSize, kCoverSize}; }

    static constexpr int kCoverSize = 42;
    static constexpr int kMarkSize = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_subtitle;
    bool m_marked;
    CoverArtImage* m_cover;
};

} // namespace kadenzo
