// The switch, the consent sentence and the bullet row.
#include "shared_widgets_test_support.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/checkbox_text.h"
#include "widgets/inputs/kadenzo_switch.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Drives small controls the way a screen does and checks what they report and paint. The switch
// and the consent sentence pass a click on to their owner, by callback or by signal, and the tests
// collect the results in a local list compared in order. The switch's value and the sentence's
// error look change when the test sets them, not by the click. Painted results are read as single
// pixels from grab, and screenshots are saved for a person to view.
TEST(KadenzoSwitch, ReportsTheNewValueAndSlidesWhenTheScreenSetsIt)
{
    std::vector<bool> reported;
    KadenzoSwitch on(false, [&](bool value) { reported.push_back(value); });
    showAt(on, on.sizeHint());
    QTest::mouseClick(&on, Qt::LeftButton);
    EXPECT_EQ(reported, std::vector<bool>({true}));
    EXPECT_FALSE(on.value()); // the screen decides
    on.setValue(true);
    EXPECT_EQ(on.animation()->duration(), 200);
    // Jumps to the end of the slide, so the position is read without waiting for real time.
    on.animation()->setCurrentTime(200);
    EXPECT_DOUBLE_EQ(on.position(), 1);
    // The point is near the left end of the track, clear of the thumb at position 1.
    EXPECT_EQ(grab(on).pixelColor(6, 16), QColor(0x2F, 0x84, 0x00));

    QWidget gallery;
    auto* column = new QVBoxLayout(&gallery);
    column->addWidget(new KadenzoSwitch(true, {}));
    column->addWidget(new KadenzoSwitch(true, {}, Theme::disabled));
    column->addWidget(new KadenzoSwitch(false, {}));
    showAt(gallery, QSize(100, 130));
    saveScreenshot(gallery, QStringLiteral("shared_switch"));
}

TEST(CheckboxText, LinksAskForTheTermsAndThePrivacyNotice)
{
    CheckboxText text;
    QStringList asked;
    QObject::connect(&text, &CheckboxText::termsOfUseRequested, [&] { asked << QStringLiteral("terms"); });
    QObject::connect(&text, &CheckboxText::privacyPolicyRequested,
                     [&] { asked << QStringLiteral("privacy"); });
    // The height of wrapped text depends on its width, so it is asked for at the same 320 the
    // sentence is shown at.
    showAt(text, QSize(320, text.heightForWidth(320)));
    EXPECT_EQ(text.plainText(),
              QStringLiteral("By signing up, you're agreeing to our Terms of Use and Privacy Policy."));
    EXPECT_EQ(text.spans()[0].color, Theme::text);
    QTest::mouseClick(&text, Qt::LeftButton, {}, text.spanPoint(CheckboxText::kTermsSpan).toPoint());
    QTest::mouseClick(&text, Qt::LeftButton, {}, text.spanPoint(CheckboxText::kPrivacySpan).toPoint());
    QTest::mouseClick(&text, Qt::LeftButton, {}, text.spanPoint(0).toPoint());
    // The third click, on the plain text of span 0, adds nothing, so two entries remain in the
    // order of the clicks.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("terms"), QStringLiteral("privacy")}));
    text.setHasError(true);
    for (const TextSpan& span : text.spans())
    {
        EXPECT_EQ(span.color, Theme::error);
    }
    saveScreenshot(text, QStringLiteral("shared_consent_text_error"));
}

TEST(BulletWidget, DotGapAndWrappingText)
{
    QWidget rules;
    auto* column = new QVBoxLayout(&rules);
    column->addWidget(new BulletWidget(QStringLiteral("At least 8 characters")));
    column->addWidget(
        new BulletWidget(QStringLiteral("One upper-case letter, one lower-case letter and one number")));
    showAt(rules, QSize(300, 120));
    const QImage image = grab(rules);
    auto* first = rules.findChildren<BulletWidget*>().front();
    // The dot is met 4 pixels in, at half the row's height; mapTo turns that into the coordinates
    // of the parent, which is what was grabbed.
    const QPoint dot = first->mapTo(&rules, QPoint(4, first->height() / 2));
    EXPECT_EQ(image.pixelColor(dot), Theme::divider);
    EXPECT_EQ(first->text(), QStringLiteral("At least 8 characters"));
    saveScreenshot(rules, QStringLiteral("shared_bullets"));
}

} // namespace
} // namespace kadenzo::test
