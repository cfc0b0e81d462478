#pragma once

#include <QWidget>

namespace kadenzo
{

class Navigator;

// A shared element that moves between two pages: a picture of `source`
// flies over `navigator` from where `source` is to where `target` will be
// once its page has come in, while `target` stays invisible; at the end the
// picture goes and `target` shows. Call it right after pushing the page
// that holds `target`. UI thread only.
void flyHero(Navigator* navigator, QWidget* source, QWidget* target, int durationMs = 300);

} // namespace kadenzo
