#ifndef TAVELO_ARGREADER_H
#define TAVELO_ARGREADER_H

#include <QString>
#include <QStringList>

// A tool's arguments, one at a time. An option's value follows it as the next
// argument or after '=': "--size 8" and "--size=8" are the same.
class ArgReader {
public:
    explicit ArgReader(const QStringList& args) : args(args) {}

    // Moves to the next argument; false after the last.
    bool next();
    // The argument as given, and the option it names (without any "=value").
    const QString& argument() const { return arg; }
    const QString& option() const { return opt; }
    // A leading '-' makes an option; a lone "-" is an ordinary argument.
    bool isOption() const { return arg.startsWith(u'-') && arg.size() > 1; }
    // The option's value; false, with the reason in error, when there is none.
    bool value(QString& v, QString& error);
    // False, with the reason in error, when the option was given a value.
    bool noValue(QString& error) const;

    // Decimal digits only: toInt() would also take a sign and surrounding blanks.
    static bool isDigits(const QString& text);
    // A whole number of digits only, at most max.
    static bool readCount(const QString& text, int max, int& n);
    // Seconds with at most three decimals ("2", "0.25"), from 0.001 to maxSeconds, in milliseconds.
    static bool readSeconds(const QString& text, qint64 maxSeconds, qint64& ms);

private:
    QStringList args;
    int index = -1;
    QString arg;
    QString opt;
    QString attached; // the value after '='
    bool hasAttached = false;
};

#endif
