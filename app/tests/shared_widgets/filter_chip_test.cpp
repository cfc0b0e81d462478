// The skill-tag chip: its two looks and who may toggle it.
#include "shared_widgets_test_support.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/volantix_filter_chip.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

SkillTagResponse tag(const char* name)
{
    return SkillTagResponse{4, SkillTagType::groove, QString::fromUtf8(name)};
}

// The colour of the first pixel left to right along the middle row that
// differs from the chip's face: the label's ink or the check mark.
QColor firstInk(const QImage& image, const QColor& face)
{
    const int y = image.height() / 2;
    for (int x = 14; x < image.width() - 14; ++x)
    {
        const QColor pixel = image.pixelColor(x, y);
        if (qAbs(pixel.red() - face.red()) + qAbs(pixel.green() - face.green()) +
                qAbs(pixel.blue() - face.blue()) >
            120)
        {
            return pixel;
        }
    }
    return face;
}

TEST(VolantixFilterChip, LooksUnselectedOrSelected)
{
    struct Case
    {
        bool selected;
        QColor face;
        bool border;
    };
    const Case cases[] = {{false, QColor(Qt::white), true}, {true, Theme::success, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.selected);
        VolantixFilterChip chip(c.selected, tag("Backbeat"));
        showAt(chip, chip.sizeHint());
        EXPECT_EQ(chip.height(), VolantixFilterChip::kHeight);
        const QImage image = grab(chip);
        EXPECT_EQ(image.pixelColor(chip.width() / 2, 3), c.face);
        // The 1-wide border sits on the straight top edge.
        const QColor edge = image.pixelColor(chip.width() / 2, 0);
        EXPECT_EQ(edge != c.face, c.border) << edge.name().toStdString();
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0); // rounded corner
    }
    VolantixFilterChip plain(false, tag("Backbeat"));
    VolantixFilterChip checked(true, tag("Backbeat"), [](bool) {});
    // The selected chip makes room for its check mark; a read-only one has none.
    EXPECT_GT(checked.sizeHint().width(), plain.sizeHint().width());
    VolantixFilterChip readOnly(true, tag("Backbeat"));
    EXPECT_EQ(readOnly.sizeHint().width(), plain.sizeHint().width());

    showAt(plain, plain.sizeHint());
    const QColor ink = firstInk(grab(plain), Qt::white);
    EXPECT_LT(ink.red(), 0xC0); // grey text, not white
}

TEST(VolantixFilterChip, ReportsTheOppositeStateOnlyWithAnAction)
{
    std::vector<bool> reported;
    VolantixFilterChip active(false, tag("Fill"), [&](bool selected) { reported.push_back(selected); });
    showAt(active, active.sizeHint());
    QTest::mouseClick(&active, Qt::LeftButton);
    EXPECT_EQ(reported, std::vector<bool>({true}));
    EXPECT_FALSE(active.isSelected()); // the owner decides
    active.setSelected(true);
    QTest::mouseClick(&active, Qt::LeftButton);
    EXPECT_EQ(reported, std::vector<bool>({true, false}));

    VolantixFilterChip shown(false, tag("Fill"));
    EXPECT_FALSE(shown.isInteractive());
    showAt(shown, shown.sizeHint());
    QTest::mouseClick(&shown, Qt::LeftButton);
    EXPECT_FALSE(shown.isSelected());

    QWidget gallery;
    auto* row = new QHBoxLayout(&gallery);
    row->addWidget(new VolantixFilterChip(false, tag("Backbeat")));
    row->addWidget(new VolantixFilterChip(true, tag("Tom run"), [](bool) {}));
    row->addWidget(new VolantixFilterChip(true, tag("Read only")));
    row->addWidget(new VolantixFilterChip(false, tag("Half-time shuffle")));
    showAt(gallery, QSize(420, 56));
    saveScreenshot(gallery, QStringLiteral("shared_filter_chips"));
}

} // namespace
} // namespace kadenzo::test
