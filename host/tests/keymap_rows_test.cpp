// Each XKB layout the host maps is compiled with libxkbcommon, and what it
// types on the 16 finger-drumming keys is compared with the key row of the
// identifier the host reports for it.
#include "keyboard_layout.h"
#include "models/classes/finger_drumming_keyboard.h"

#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include <memory>

namespace kadenzo::host
{
namespace
{

// The keys 5 6 7 8 r t y u f g h j c v b n, as XKB keycodes (evdev + 8).
constexpr xkb_keycode_t kKeys[] = {14, 15, 16, 17, 27, 28, 29, 30, 41, 42, 43, 44, 54, 55, 56, 57};

// What the keymap types on the keys without modifiers; empty when it does
// not compile.
QString typedKeys(const char* layout, const char* variant)
{
    // The three owners are released in reverse order: state, then keymap, then context.
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                       &xkb_context_unref);
    const xkb_rule_names names{"evdev", "pc105", layout, variant, nullptr};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref);
    if (!keymap)
    {
        return QString();
    }
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()),
                                                                 &xkb_state_unref);
    QString typed;
    for (const xkb_keycode_t key : kKeys)
    {
        // Zeroed for each key, so a key without text appends nothing. The result is then shorter
        // than the expected row and the comparison fails.
        char text[16] = {};
        xkb_state_key_get_utf8(state.get(), key, text, sizeof text);
        typed += QString::fromUtf8(text);
    }
    return typed;
}

// An empty variant selects the layout's basic form.
struct Keymap
{
    const char* layout;
    const char* variant;
};

class KeymapRowTest : public testing::TestWithParam<Keymap>
{
};

// Compares two independent routes from the same pair: libxkbcommon's own keymap, and the host's
// identifier looked up in the app's key rows. For "us" the typed row is "5678rtyufghjcvbn"; for
// "de" it is "5678rtzufghjcvbn", since Y and Z trade places.
TEST_P(KeymapRowTest, TheReportedIdentifiersRowIsWhatTheKeymapTypes)
{
    const QString typed = typedKeys(GetParam().layout, GetParam().variant);
    ASSERT_FALSE(typed.isEmpty()) << "the keymap does not compile";
    const int id = KeyboardLayout::LanguageIdForXkbLayout(QString::fromUtf8(GetParam().layout),
                                                          QString::fromUtf8(GetParam().variant));
    // An identifier of 0 ends the test here, before a row is looked up for it.
    ASSERT_NE(id, 0);
    EXPECT_EQ(FingerDrummingKeyboard::convertWindowsKeyboard(id), typed) << "id " << id;
}

// Each pair becomes a test of its own, so one failing layout doesn't hide the others. A layout
// newly mapped by the host needs a pair here to have its row checked.
INSTANTIATE_TEST_SUITE_P(
    Layouts, KeymapRowTest,
    testing::Values(Keymap{"us", ""}, Keymap{"gb", ""}, Keymap{"ie", ""}, Keymap{"au", ""}, Keymap{"de", ""},
                    Keymap{"at", ""}, Keymap{"ch", ""}, Keymap{"fr", ""}, Keymap{"be", ""}, Keymap{"ca", ""},
                    Keymap{"es", ""}, Keymap{"latam", ""}, Keymap{"pt", ""}, Keymap{"br", ""},
                    Keymap{"it", ""}, Keymap{"nl", ""}, Keymap{"jp", ""}, Keymap{"kr", ""}, Keymap{"cn", ""},
                    Keymap{"se", ""}, Keymap{"no", ""}, Keymap{"dk", ""}, Keymap{"fi", ""}, Keymap{"pl", ""},
                    Keymap{"hu", ""}, Keymap{"ru", ""}, Keymap{"ua", ""}, Keymap{"tr", ""}, Keymap{"lt", ""},
                    Keymap{"bg", ""}, Keymap{"by", ""}, Keymap{"mk", ""}, Keymap{"rs", ""},
                    Keymap{"us", "dvorak"}, Keymap{"us", "dvorak-l"}, Keymap{"us", "dvorak-r"},
                    Keymap{"tr", "f"}, Keymap{"ru", "phonetic_YAZHERTY"}, Keymap{"bg", "phonetic"}),
    [](const auto& info)
    {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique. "us" with "dvorak-l" becomes "us_dvorak_l", and plain "us" becomes "us_".
        std::string name = std::string(info.param.layout) + "_" + info.param.variant;
        for (char& c : name)
        {
            // std::isalnum is undefined for negative values other than EOF, and a plain char may
            // be negative, hence the cast.
            if (!std::isalnum(static_cast<unsigned char>(c)))
            {
                c = '_';
            }
        }
        return name;
    });

// The variant may stand in parentheses or come as the second argument, with the same result. In
// comma lists the first layout pairs with the first variant, so "us,de" with "dvorak-l," gives
// 61466 and the "de" entry has no effect. A variant without an identifier of its own, such as
// "nodeadkeys", falls back to that of its layout, 1031.
TEST(KeymapVariantTest, TheVariantIsReadInTheLayoutOrBesideIt)
{
    EXPECT_EQ(KeyboardLayout::LanguageIdForXkbLayout(QStringLiteral("us(dvorak)")), 61442);
    EXPECT_EQ(KeyboardLayout::LanguageIdForXkbLayout(QStringLiteral("us"), QStringLiteral("dvorak")), 61442);
    EXPECT_EQ(KeyboardLayout::LanguageIdForXkbLayout(QStringLiteral("us,de"), QStringLiteral("dvorak-l,")),
              61466);
    EXPECT_EQ(KeyboardLayout::LanguageIdForXkbLayout(QStringLiteral("de"), QStringLiteral("nodeadkeys")),
              1031);
    EXPECT_EQ(KeyboardLayout::LanguageIdForXkbLayout(QStringLiteral("cz")), 1029);
}

} // namespace
} // namespace kadenzo::host
