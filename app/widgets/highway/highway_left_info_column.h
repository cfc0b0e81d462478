#pragma once

#include "models/database/chapter.h"

#include <QWidget>

namespace kadenzo
{

class StyledLabel;

// The chapter's details in the left pane: the song title, the artist, a
// thin divider, the tempo and the time signatures, all in one alignment
// (centred, or left in the narrow row). UI thread.
class HighwayLeftInfoColumn : public QWidget
{
    Q_OBJECT
public:
    HighwayLeftInfoColumn(const Chapter& chapter, Qt::Alignment alignment, QWidget* parent = nullptr);
    ~HighwayLeftInfoColumn() override;

    QList<StyledLabel*> labels() const { return m_labels; }

private:
    QList<StyledLabel*> m_labels;
};

} // namespace kadenzo
