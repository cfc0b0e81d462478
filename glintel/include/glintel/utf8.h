// Strict UTF-8 validation: shortest forms only, no surrogates, nothing
// beyond U+10FFFF.
#ifndef GLINTEL_UTF8_H
#define GLINTEL_UTF8_H

#include <cstddef>

namespace glintel
{

// Walks the text one sequence at a time: the lead byte fixes the length and the range of the
// second byte, and later bytes must lie in 0x80 to 0xbf. Empty text is well formed.
inline bool IsWellFormedUtf8(const char* text, std::size_t size)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < size)
    {
        const unsigned char c = s[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        // Leads 0xc0 and 0xc1 fall through to the refusal, since they could only start overlong
        // two-byte forms.
        if (c >= 0xc2 && c <= 0xdf)
        {
            length = 2;
        }
        else if (c >= 0xe0 && c <= 0xef)
        {
            length = 3;
            low = c == 0xe0 ? 0xa0 : 0x80;  // no overlong forms
            high = c == 0xed ? 0x9f : 0xbf; // no surrogates
        }
        else if (c >= 0xf0 && c <= 0xf4)
        {
            length = 4;
            low = c == 0xf0 ? 0x90 : 0x80;
            high = c == 0xf4 ? 0x8f : 0xbf; // nothing beyond U+10FFFF
        }
        else
        {
            return false;
        }
        // The size test must come first, as it keeps s[i + 1] inside the text. For e0 80 80, low
        // is 0xa0, so the second byte is refused.
        if (size - i < length || s[i + 1] < low || s[i + 1] > high)
        {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k)
        {
            if (s[i + k] < 0x80 || s[i + k] > 0xbf)
            {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace glintel

#endif
