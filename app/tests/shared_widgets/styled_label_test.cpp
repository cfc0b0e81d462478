// The styled label: where its text breaks and where it sits in its line.
#include "shared_widgets_test_support.h"
#include "utils/styles/theme.h"
#include "widgets/page/styled_label.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kadenzo::test
{
namespace
{

int advance(Theme::TextStyle style, const QString& text)
{
    return int(std::ceil(QFontMetricsF(Theme::font(style)).horizontalAdvance(text)));
}

// The rows of `image` holding ink (darker than the background), first and last.
std::pair<int, int> inkRows(const QImage& image)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (qGray(image.pixel(x, y)) < 200)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// The bands of rows holding ink, top to bottom: one per line of text.
std::vector<std::pair<int, int>> inkBands(const QImage& image)
{
    std::vector<std::pair<int, int>> bands;
    bool inside = false;
    for (int y = 0; y < image.height(); ++y)
    {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
        {
            ink = qGray(image.pixel(x, y)) < 200;
        }
        if (ink && !inside)
        {
            bands.push_back({y, y});
        }
        if (ink)
        {
            bands.back().second = y;
        }
        inside = ink;
    }
    return bands;
}

// How wide the ink of rows `band` spreads.
int inkWidth(const QImage& image, std::pair<int, int> band)
{
    int left = image.width();
    int right = -1;
    for (int y = band.first; y <= band.second; ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (qGray(image.pixel(x, y)) < 200)
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right - left + 1;
}

struct BreakCase
{
    const char* text;
    Qt::Alignment alignment;
    // The label is as wide as this start of the text: the next piece no
    // longer fits on the first line.
    const char* firstLineFits;
    const char* expectedLastLine;
    const char* wrongLastLine;
};

TEST(StyledLabel, NeverBreaksAfterAShortFirstPieceNorLeavesOneWordAloneUnderACentredText)
{
    const BreakCase cases[] = {
        {"Enter the 6-digit code", Qt::AlignLeft, "Enter the 6-", "6-digit code", "digit code"},
        {"Select your e-kit here", Qt::AlignLeft, "Select your e-", "e-kit here", "kit here"},
        // A longer first piece may still end a line.
        {"Die Schlagzeug-Einstellungen", Qt::AlignLeft, "Die Schlagzeug-", "Einstellungen",
         "Schlagzeug-Einstellungen"},
        {"Become the Drummer You Want To Be", Qt::AlignHCenter, "Become the Drummer You Want To", "To Be",
         "Be"},
        // Left-aligned text wraps as it comes.
        {"Become the Drummer You Want To Be", Qt::AlignLeft, "Become the Drummer You Want To", "Be", "To Be"},
    };
    const auto style = Theme::TextStyle::headlineSmall;
    for (const BreakCase& test : cases)
    {
        StyledLabel label(style);
        label.setAlignment(test.alignment);
        label.setColor(Qt::black);
        label.setText(QString::fromUtf8(test.text));
        const int width = advance(style, QString::fromUtf8(test.firstLineFits)) + 2;
        const QSize size(width, label.heightForWidth(width));
        showAt(label, size);
        QImage shown(size, QImage::Format_ARGB32);
        shown.fill(Qt::white);
        label.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        const auto bands = inkBands(shown);
        ASSERT_EQ(bands.size(), 2u) << test.text;
        const int last = inkWidth(shown, bands.back());
        const int expected = advance(style, QString::fromUtf8(test.expectedLastLine));
        const int wrong = advance(style, QString::fromUtf8(test.wrongLastLine));
        EXPECT_LT(std::abs(last - expected), std::abs(last - wrong))
            << test.text << ": the last line is " << last << " wide, \"" << test.expectedLastLine << "\" "
            << expected << ", \"" << test.wrongLastLine << "\" " << wrong;
    }
}

TEST(StyledLabel, ATallerLineKeepsItsTextInTheMiddleOfTheLine)
{
    // bodyLarge has a line height of 1.5: its one line sits where a plain
    // text centred in the same box sits.
    const QFont font = Theme::font(Theme::TextStyle::bodyLarge);
    StyledLabel label(Theme::TextStyle::bodyLarge);
    label.setText(QStringLiteral("Right-handed"));
    const QSize size(200, 40);
    showAt(label, size);
    QImage reference(size, QImage::Format_ARGB32);
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        painter.setFont(font);
        painter.setPen(Theme::text);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, label.text());
    }
    QImage shown(size, QImage::Format_ARGB32);
    shown.fill(Qt::white);
    label.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto [referenceTop, referenceBottom] = inkRows(reference);
    const auto [top, bottom] = inkRows(shown);
    ASSERT_GE(top, 0);
    EXPECT_NEAR(top, referenceTop, 1);
    EXPECT_NEAR(bottom, referenceBottom, 1);
}

} // namespace
} // namespace kadenzo::test
