#pragma once

#include "models/responses/skill_tag_response.h"

#include <QList>
#include <QWidget>

namespace kadenzo
{

// A loop's skill tags as unselected chips that only show, wrapping in lines
// with 10 between chips and between lines. UI thread.
class PracticeSkillTags : public QWidget
{
    Q_OBJECT
public:
    explicit PracticeSkillTags(const QList<SkillTagResponse>& tags, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kSpacing = 10;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the chips for `width`; returns the height they take.
    int place(int width, bool move) const;

    QList<QWidget*> m_chips;
};

} // namespace kadenzo
