// SPDX-License-Identifier: MIT
// The regional settings on Qt: the default locale's long-time and short-date patterns.
#include "formatsettings.h"

#include "backend.h"

#include <QLocale>

namespace Backend {

TFormatSettings ReadFormatSettings()
{
    const QLocale locale;
    TFormatSettings settings;
    settings.LongTime = LongTimeFormatFromPattern(locale.timeFormat(QLocale::LongFormat).toStdString(), U"aA",
                                                  locale.amText().toStdString(), locale.pmText().toStdString());
    settings.ShortDatePattern = ShortDatePatternFromPattern(locale.dateFormat(QLocale::ShortFormat).toStdString());
    return settings;
}

} // namespace Backend
