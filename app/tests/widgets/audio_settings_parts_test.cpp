// The pieces of the audio settings page: a section title with its info
// button, the latency slider with its value, and a set-up option.
#include "models/state/audio_model.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"
#include "support/manual_clock.h"
#include "utils/styles/theme.h"
#include "utils/text/audio_settings_labels.h"
#include "widget_test_support.h"
#include "widgets/audio_settings/audio_setting_option.h"
#include "widgets/audio_settings/audio_settings_title.h"
#include "widgets/inputs/kadenzo_slider.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/tabular_figures_label.h"

#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace kadenzo::test
{
namespace
{

TEST(AudioSettingsPartsTest, TheLatencyRowFollowsTheModelAndTheTitleOpensItsInfo)
{
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
    KadenzoInteropSender sender(nullptr);
    ManualClock clock;
    // Stored before the model is built, because the model takes its starting delay from the
    // preferences. The "5 ms" expected below comes from here.
    preferences.setInt(AudioModel::kLatencyDelayKey, 5);
    AudioModel audio(preferences, sender, clock);

    QWidget page;
    auto* column = new QVBoxLayout(&page);
    QRect infoAnchor;
    auto* title = new AudioSettingsTitle(
        QStringLiteral("Latency Compensation"),
        asset(QStringLiteral("assets/images/hardware/device-info.png")),
        [&infoAnchor](const QRect& anchor) { infoAnchor = anchor; }, &page);
    auto* row = new QHBoxLayout();
    auto* slider = new KadenzoSlider(&page);
    slider->setThumbImage(asset(QStringLiteral("assets/images/learn/slider-thumb.png")));
    auto* value = new TabularFiguresLabel(&page);
    QFont valueFont = value->font();
    valueFont.setPixelSize(15);
    value->setFont(valueFont);
    // The longest label, with three digits, is what the row keeps room for, so the slider beside
    // it need not change width as the number grows.
    value->setReservedText(latencyDelayLabel(100));
    const auto refresh = [&]
    {
        slider->setValue(latencySliderValue(audio.latencyDelay()));
        value->setText(latencyDelayLabel(audio.latencyDelay()));
    };
    // The page is the connection's context object, so the connection ends with the page and
    // refresh cannot run on deleted widgets.
    QObject::connect(&audio, &StateModel::changed, &page, refresh);
    // The slider does not store the move itself. The value goes to the model, whose changed signal
    // runs refresh, and that sets both the slider and the label.
    slider->setOnChanged([&audio](double v) { audio.updateLatencyDelay(latencyDelayForSliderValue(v)); });
    // Called once by hand, since the model has sent no change since the connection was made.
    refresh();
    row->addWidget(slider, 1);
    row->addWidget(value);
    column->addWidget(title);
    column->addLayout(row);
    column->addWidget(
        new AudioSettingOption(QStringLiteral("Option 3"),
                               QStringLiteral("Use your drum module's audio output and drum sound "
                                              "using only a USB connection."),
                               &page));
    column->addStretch(1);
    showAt(page, QSize(420, 200));

    // A single digit is padded with two narrow no-break spaces (U+202F), one for each digit
    // missing from three.
    EXPECT_EQ(value->text(), QString(QChar(0x202F)) + QChar(0x202F) + QStringLiteral("5 ms"));
    // The position is rounded to whole pixels, so the delay may come out one away from 42.
    QTest::mousePress(slider, Qt::LeftButton, {}, slider->thumbCentre(0.42).toPoint());
    EXPECT_NEAR(audio.latencyDelay(), 42, 1);
    EXPECT_EQ(value->text(), latencyDelayLabel(audio.latencyDelay()));
    // The clock was never advanced, so the preference has to be written at once and not after a
    // delay.
    EXPECT_EQ(preferences.getInt(AudioModel::kLatencyDelayKey), audio.latencyDelay());
    saveScreenshot(page, QStringLiteral("audio_settings_parts"));

    QTest::mouseClick(title, Qt::LeftButton);
    // The click lands in the middle of the title, not on the image, and still opens the info. The
    // anchor is the image's top left corner in the page's coordinates, 20 x 20 in size.
    EXPECT_EQ(infoAnchor, QRect(title->mapTo(&page, title->infoImageRect().topLeft()), QSize(20, 20)));
}

// The darkest grey of `widget` drawn on white, and the rows its ink spans.
struct Ink
{
    int darkest = 255;
    int rows = 0;
};

// Draws the widget on white at the given size and scans every pixel. The widget need not be shown
// for this.
Ink inkOf(QWidget& widget, QSize size)
{
    widget.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background, which would otherwise cover the white
    // and could count as ink.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    Ink ink;
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const int grey = qGray(image.pixel(x, y));
            ink.darkest = std::min(ink.darkest, grey);
            // Lighter greys, such as the faint edges of smoothed letters, still count towards the
            // darkest value but not towards the rows.
            if (grey < 200)
            {
                first = first < 0 ? y : first;
                last = y;
            }
        }
    }
    // Both ends are included: ink from row 8 to row 19 gives 12 rows. With no ink first stays at
    // -1 and the answer is 0.
    ink.rows = first < 0 ? 0 : last - first + 1;
    return ink;
}

TEST(AudioSettingsPartsTest, ASectionTitleIsSetLikeTheHeadingsOfEveryOtherSettingsPage)
{
    const QString text = QStringLiteral("Buffer Size");
    // Built without an image, so that the text is the only ink to compare.
    AudioSettingsTitle title(text, QImage(), {});
    StyledLabel heading(Theme::TextStyle::titleMedium);
    heading.setColor(Theme::darkText);
    heading.setText(text);
    const Ink shown = inkOf(title, QSize(200, 30));
    const Ink expected = inkOf(heading, QSize(200, 30));
    // The darkest grey stands for colour and weight, the rows for the size of the font. The small
    // margins allow for differences in smoothing and placement.
    EXPECT_NEAR(shown.darkest, expected.darkest, 6);
    EXPECT_NEAR(shown.rows, expected.rows, 1);
}

TEST(AudioSettingsPartsTest, DigitsTakeOneWidthWhateverTheyAre)
{
    TabularFiguresLabel label;
    label.setText(QStringLiteral("111 ms"));
    const double ones = label.textWidth();
    label.setText(QStringLiteral("808 ms"));
    // Both texts have three digits and the same ending, so any difference would come from the
    // digits. In proportional figures a 1 is usually narrower than an 8.
    EXPECT_DOUBLE_EQ(label.textWidth(), ones);
}

} // namespace
} // namespace kadenzo::test
