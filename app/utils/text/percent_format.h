#pragma once

#include <QLocale>
#include <QString>

namespace kadenzo
{

// A fraction (0.5) as a whole percentage in the locale's own pattern, which
// Qt does not offer: "50%" in English, Japanese and Portuguese, "50 %" with a
// no-break space in German and Spanish.
QString formatPercent(double fraction, const QLocale& locale);

} // namespace kadenzo
