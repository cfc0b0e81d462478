/*
 * Lays out a fixed table of inputs and their effects, with a heading above and a close button
 * below. Everything is built once in the constructor from the localized texts, and the rows do not
 * react to input. The two helpers return widgets without a parent; adding them to a layout that
 * belongs to a widget gives them their owner.
 */
#include "widgets/hardware/gesture_control_sheet.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/hardware/sheet_panel.h"
#include "widgets/page/styled_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace kadenzo
{

namespace
{
StyledLabel* label(const QString& text, Theme::TextStyle style, const QColor& color)
{
    auto* label = new StyledLabel(style);
    label->setText(text);
    label->setColor(color);
    return label;
}

QFrame* divider()
{
    auto* line = new QFrame();
    line->setFixedHeight(1);
    // A plain widget does not paint its palette's Window colour by itself; without this the line
    // would be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Theme::divider);
    line->setPalette(palette);
    return line;
}
} // namespace

GestureControlSheet::GestureControlSheet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GestureControlSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    const AppLocalizations& texts = AppLocalization::instance();

    auto* panel = new SheetPanel();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 16);
    // With no automatic spacing the dividers touch the rows, and the gaps elsewhere come from the
    // explicit addSpacing() calls.
    column->setSpacing(0);
    column->addWidget(label(texts.gestureControlsTitle(), Theme::TextStyle::headlineSmall, Theme::darkText));
    column->addSpacing(12);
    auto* doublePress = label(texts.doublePress(), Theme::TextStyle::titleSmall, Theme::darkText);
    doublePress->setAlignment(Qt::AlignHCenter);
    column->addWidget(doublePress);
    column->addSpacing(8);

    // Both pedals have the same effect text. Adding an entry here is enough to get another row,
    // with its divider and object name.
    const std::pair<QString, QString> rows[] = {
        {texts.leftStickTitle(), texts.pauseResumeSong()},
        {texts.rightStickTitle(), texts.metronomeOnOff()},
        {texts.leftPedal(), texts.toggleHiHatKick()},
        {texts.rightPedal(), texts.toggleHiHatKick()},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        // Dividers go only between rows: four rows get three, so the table is 4 × 48 + 3 = 195
        // high.
        if (i > 0)
        {
            column->addWidget(divider());
        }
        // A widget rather than a bare layout, because the row needs a fixed height and an object
        // name, gestureRow0 to gestureRow3.
        auto* row = new QWidget();
        row->setFixedHeight(kRowHeight);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        // Equal stretch splits the row into halves, so the effects line up whatever the length of
        // the input's name.
        line->addWidget(label(rows[i].first, Theme::TextStyle::titleSmall, Theme::darkText), 1);
        auto* effect = label(rows[i].second, Theme::TextStyle::bodyLarge, Theme::text);
        effect->setAlignment(Qt::AlignRight);
        line->addWidget(effect, 1);
        row->setObjectName(QStringLiteral("gestureRow%1").arg(i));
        column->addWidget(row);
    }
    column->addSpacing(16);
    m_close =
        new KadenzoButton(KadenzoButtonStyle::cancelLight, KadenzoButtonSize::small, texts.closeTitle());
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFixedWidth(220 + 2 * m_close->shadowMargin());
    m_close->setOnPressed([this] { KadenzoDialog::close(this); });
    column->addWidget(m_close, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

} // namespace kadenzo
