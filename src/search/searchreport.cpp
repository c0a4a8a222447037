#include "searchreport.h"

#include "score.h"

QString SearchReport::hubScore(int score)
{
    constexpr qint64 PerHundredth = Score::ManValue / 100;
    const qint64 v = score;
    const qint64 hundredths = (v < 0 ? v - PerHundredth / 2 : v + PerHundredth / 2) / PerHundredth;
    const qint64 a = hundredths < 0 ? -hundredths : hundredths;
    return QStringLiteral("%1%2.%3")
        .arg(hundredths < 0 ? "-" : "")
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}
