// The account text field: its spaces, the e-mail suggestion (injected
// clock), the frame in error, the hints per kind, and its form.
#include "shared_widgets_test_support.h"
#include "support/manual_clock.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/link_text.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/page/styled_label.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The no-break space, U+00A0. In a field it takes the place of a plain space at the end of the
// text, and inside the text it is turned back into a plain one.
const QChar kNbsp(0x00A0);

TEST(FieldSpaces, NoBreakSpacesBecomePlainAndATrailingSpaceStaysVisible)
{
    struct Row
    {
        QString in;
        QString out;
    };
    // The third row shows both rules at once: the two inner no-break spaces become plain, while
    // the plain space at the end becomes a no-break one. The last two rows are the edges: an empty
    // text stays empty, and a lone space counts as trailing.
    const Row rows[] = {
        {QStringLiteral("a "), QStringLiteral("a") + kNbsp},
        {QStringLiteral("a") + kNbsp + QStringLiteral("b"), QStringLiteral("a b")},
        {QStringLiteral("x") + kNbsp + kNbsp + QStringLiteral("y "), QStringLiteral("x  y") + kNbsp},
        {QString(), QString()},
        {QStringLiteral(" "), QString(kNbsp)},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(normalizeFieldSpaces(row.in), row.out) << row.in.toStdString();
    }
    EXPECT_EQ(toString(TextFieldStyle::inlineEnd), QStringLiteral("TextFieldStyle.inlineEnd"));
}

// Gives the tests an e-mail field whose suggestion rule counts its calls in `checks` and whose
// delay runs on `clock`, so time passes only when a test advances it.
class TextFieldTest : public testing::Test
{
protected:
    TextFieldTest()
    {
        // The rule captures the fixture, so `checks` also counts the calls a field makes through
        // its own copy of the rules. The fixture outlives the fields, which the test bodies own.
        rules.suggestEmail = [this](const QString& email) -> std::optional<QString>
        {
            ++checks;
            if (email.endsWith(QStringLiteral("@gmial.com")))
            {
                return email.left(email.indexOf(QLatin1Char('@'))) + QStringLiteral("@gmail.com");
            }
            return std::nullopt;
        };
    }

    // Builds the field with the rules as they are at the time of the call, so a test with a
    // `validate` of its own must set it first. The parent owns the field.
    KadenzoTextField* emailField(QWidget& parent)
    {
        KadenzoTextFieldOptions options;
        options.hint = QStringLiteral("name@example.com");
        options.label = QStringLiteral("E-mail");
        options.inputKind = KadenzoTextInput::email;
        options.rules = rules;
        auto* field = new KadenzoTextField(options, &parent);
        field->setClock(&clock);
        return field;
    }

    // What the fields made here check with: every value passes unless a
    // test says otherwise.
    TextFieldRules rules;
    ManualClock clock;
    int checks = 0;
};

TEST_F(TextFieldTest, TypingASpaceKeepsItVisibleAndTheNextLetterTurnsItBack)
{
    QWidget page;
    KadenzoTextField* field = emailField(page);
    showAt(page, QSize(360, 120));
    field->resize(360, field->height());
    QTest::keyClicks(field->lineEdit(), QStringLiteral("a "));
    EXPECT_EQ(field->text(), QStringLiteral("a") + kNbsp);
    // The cursor stays behind the swapped space, otherwise the next letter would land in front of
    // it.
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 2);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("b"));
    EXPECT_EQ(field->text(), QStringLiteral("a b"));
    // A pasted no-break space is stored as a plain one; the cursor stays.
    field->lineEdit()->setCursorPosition(1);
    // Inserting three characters at position 1 of "a b" gives "ax y b" and moves the cursor to 1 +
    // 3 = 4. Rewriting the no-break space must not throw the cursor to the end.
    field->lineEdit()->insert(QStringLiteral("x") + kNbsp + QStringLiteral("y"));
    EXPECT_EQ(field->text(), QStringLiteral("ax y b"));
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 4);
}

TEST_F(TextFieldTest, TheSuggestionComesOneSecondAfterTheLastKeyAndATapTakesItOver)
{
    QWidget page;
    KadenzoTextField* field = emailField(page);
    showAt(page, QSize(360, 160));
    field->resize(360, field->height());
    QTest::keyClicks(field->lineEdit(), QStringLiteral("sam@gmial.co"));
    clock.advance(900);
    // The last letter restarts the wait. After the next 900 ms the clock stands at 1800 ms in all,
    // but only 900 ms have passed since this key, so there is no suggestion until another 100 ms
    // are up.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("m"));
    clock.advance(900);
    EXPECT_FALSE(field->suggestion());
    clock.advance(100);
    ASSERT_EQ(field->suggestion(), QStringLiteral("sam@gmail.com"));
    EXPECT_EQ(checks, 1); // only the last change of the burst is checked
    ASSERT_NE(field->suggestionLine(), nullptr);
    EXPECT_EQ(field->suggestionLine()->plainText(), QStringLiteral("Did you mean sam@gmail.com?"));
    saveScreenshot(page, QStringLiteral("shared_text_field_suggestion"));

    // Typing hides it until the next pause.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("x"));
    EXPECT_FALSE(field->suggestion());
    // Removing the x brings back the misspelt address, but it is a change too, so the full second
    // has to pass again.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    clock.advance(1000);
    ASSERT_TRUE(field->suggestion());
    LinkText* line = field->suggestionLine();
    // The click has to hit the span with index 1 of the line, so its point is asked from the line
    // itself. Taking the suggestion over also removes the line, so `line` is not used after this.
    QTest::mouseClick(line, Qt::LeftButton, {}, line->spanPoint(1).toPoint());
    EXPECT_EQ(field->text(), QStringLiteral("sam@gmail.com"));
    EXPECT_EQ(field->suggestionLine(), nullptr);
}

TEST_F(TextFieldTest, AFieldGoneBeforeTheSecondIsUpDoesNothing)
{
    // On the heap, so that the test can delete the page, and the field with it, while the check is
    // still waiting.
    auto* page = new QWidget;
    KadenzoTextField* field = emailField(*page);
    field->setText(QStringLiteral("sam@gmial.com"));
    delete page;
    // The clock belongs to the fixture and outlives the field. A wait left running on it would end
    // here and call the rule, which would raise `checks`.
    clock.advance(1000);
    EXPECT_EQ(checks, 0);
}

TEST_F(TextFieldTest, AFocusedFieldInErrorHasABlueFrame)
{
    // Set before emailField() copies the rules. Only the e-mail kind can fail, so the form's
    // result depends on the e-mail field alone and the empty name passes.
    rules.validate = [](KadenzoTextInput kind, const QString& value) -> std::optional<QString>
    {
        if (kind == KadenzoTextInput::email && !value.contains(QLatin1Char('@')))
        {
            return QStringLiteral("Please enter a valid e-mail address.");
        }
        return std::nullopt;
    };
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    KadenzoTextField* field = emailField(page);
    KadenzoTextFieldOptions nameOptions;
    nameOptions.label = QStringLiteral("Name");
    nameOptions.hint = QStringLiteral("Your name");
    nameOptions.rules = rules;
    // Made without a parent; adding it to the page's layout gives it to the page.
    auto* name = new KadenzoTextField(nameOptions);
    column->addWidget(field);
    column->addWidget(name);
    column->addStretch(1);
    showAt(page, QSize(360, 260));
    QApplication::setActiveWindow(&page);
    // The focus goes to the other field first, because a focused field in error shows blue and the
    // error colour could not be seen.
    name->lineEdit()->setFocus();
    field->setText(QStringLiteral("sam"));
    EXPECT_EQ(field->errorText(), std::nullopt); // no validation while typing
    KadenzoForm form;
    form.add(field);
    form.add(name);
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(field->errorText(), QStringLiteral("Please enter a valid e-mail address."));
    EXPECT_EQ(field->frameColor(), Theme::error);
    saveScreenshot(page, QStringLiteral("shared_text_field_error"));
    field->lineEdit()->setFocus();
    // Focus may arrive only after events have been handled, so the test waits for it before it
    // reads the frame.
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->lineEdit()->hasFocus(); }));
    // The error is still set, as nothing has validated since, but focus wins over it in the frame.
    EXPECT_EQ(field->frameColor(), Theme::accentBlue);
    field->setText(QStringLiteral("sam@example.com"));
    EXPECT_TRUE(form.validate());
    // Without the error the frame is grey again, although the test has not moved the focus away.
    EXPECT_EQ(field->frameColor(), QColor(0x46, 0x46, 0x46));
}

// The grey the field's line edit draws its text in: its darkest grey,
// leaving out the black cursor.
int textGrey(KadenzoTextField& field)
{
    const QImage image = field.lineEdit()->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const int grey = qGray(image.pixel(x, y));
            // The black cursor lies at or below 0x20 and is skipped, while the typed text, near
            // 0x46, is well above. An image with nothing else in it returns a light value, at most
            // 255.
            if (grey > 0x20)
            {
                darkest = std::min(darkest, grey);
            }
        }
    }
    return darkest;
}

TEST_F(TextFieldTest, TypedTextIsDarkAndStandsApartFromTheHint)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    KadenzoTextField* field = emailField(page);
    column->addWidget(field);
    showAt(page, QSize(360, 120));
    // Read while the field is still empty, so the darkest grey is that of the hint.
    const int hint = textGrey(*field);
    field->setText(QStringLiteral("sam@example.com"));
    const int typed = textGrey(*field);
    // The tolerance of 8 keeps the two ranges apart: 164 to 180 for the hint, 62 to 78 for typed
    // text.
    EXPECT_NEAR(hint, 0xAC, 8);
    EXPECT_NEAR(typed, 0x46, 8);
    saveScreenshot(page, QStringLiteral("shared_text_field_typed"));
}

TEST(TextFieldHints, PerKind)
{
    struct Row
    {
        KadenzoTextInput kind;
        Qt::InputMethodHints hints;
    };
    const Row rows[] = {
        {KadenzoTextInput::email,
         Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase},
        {KadenzoTextInput::name, Qt::ImhNone},
        {KadenzoTextInput::password, Qt::ImhSensitiveData | Qt::ImhNoPredictiveText},
        {KadenzoTextInput::username, Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase},
    };
    for (const Row& row : rows)
    {
        KadenzoTextFieldOptions options;
        options.inputKind = row.kind;
        options.obscureText = row.kind == KadenzoTextInput::password;
        KadenzoTextField field(options);
        // A password editor adds its own hidden-text hints.
        const Qt::InputMethodHints extra =
            row.kind == KadenzoTextInput::password ? Qt::ImhHiddenText | Qt::ImhNoAutoUppercase : Qt::ImhNone;
        // Masks out the bits the editor adds by itself, so that just the hints chosen for the kind
        // are compared.
        EXPECT_EQ(field.lineEdit()->inputMethodHints() & ~extra, row.hints);
        EXPECT_EQ(field.lineEdit()->echoMode() == QLineEdit::Password, options.obscureText);
    }
    KadenzoTextFieldOptions inlineOptions;
    inlineOptions.fieldStyle = TextFieldStyle::inlineEnd;
    inlineOptions.enabled = false;
    // An inline field does not keep a suffix button: its options report none afterwards, even
    // though one is passed in here.
    inlineOptions.suffixButton = new QWidget;
    KadenzoTextField inlineField(inlineOptions);
    EXPECT_TRUE(inlineField.lineEdit()->isEnabled()); // inline variants always accept input
    EXPECT_TRUE(inlineField.lineEdit()->alignment() & Qt::AlignRight);
    EXPECT_EQ(inlineField.options().suffixButton, nullptr);
}

} // namespace
} // namespace kadenzo::test
