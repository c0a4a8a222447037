#include "argreader.h"

#include <QRegularExpression>

#include <algorithm>

bool ArgReader::next()
{
    if (++index >= args.size())
        return false;
    arg = opt = args[index];
    attached.clear();
    hasAttached = arg.startsWith(QLatin1String("--")) && arg.contains(u'=');
    if (hasAttached) {
        const int eq = int(arg.indexOf(u'='));
        opt = arg.left(eq);
        attached = arg.mid(eq + 1);
    }
    return true;
}

bool ArgReader::value(QString& v, QString& error)
{
    if (hasAttached) {
        v = attached;
        return true;
    }
    if (index + 1 >= args.size()) {
        error = QStringLiteral("option %1 needs a value").arg(opt);
        return false;
    }
    v = args[++index];
    return true;
}

bool ArgReader::noValue(QString& error) const
{
    if (hasAttached)
        error = QStringLiteral("option %1 takes no value").arg(opt);
    return !hasAttached;
}

bool ArgReader::isDigits(const QString& text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool ArgReader::readCount(const QString& text, int max, int& n)
{
    // Nine digits cannot overflow an int.
    if (text.size() > 9 || !isDigits(text))
        return false;
    n = text.toInt();
    return n <= max;
}

bool ArgReader::readSeconds(const QString& text, qint64 maxSeconds, qint64& ms)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9})(?:\\.([0-9]{1,3}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    const qint64 value = m.captured(1).toLongLong() * 1000 + m.captured(2).leftJustified(3, u'0').toLongLong();
    if (value < 1 || value > maxSeconds * 1000)
        return false;
    ms = value;
    return true;
}
