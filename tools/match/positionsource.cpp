#include "positionsource.h"

#include "notation.h"
#include "positioncheck.h"

PositionSource::PositionSource(int n) : size(n)
{
    read.append(board(size));
    ended = true;
}

bool PositionSource::open(const QString& name, QString& error)
{
    path = name;
    read.clear();
    ended = false;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    lines = std::make_unique<LineReader>(&file);
    while (read.size() < ReadAhead && readOne(error)) {
    }
    if (!error.isEmpty())
        return false;
    if (read.isEmpty()) {
        error = QStringLiteral("%1 holds no position").arg(path);
        return false;
    }
    return true;
}

bool PositionSource::readOne(QString& error)
{
    while (!ended) {
        QByteArray raw;
        switch (lines->next(raw)) {
        case LineReader::Read::End:
            ended = true;
            return false;
        case LineReader::Read::Failed:
            ended = true;
            error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return false;
        case LineReader::Read::TooLong:
            error = QStringLiteral("%1 line %2: longer than %3 bytes")
                        .arg(path)
                        .arg(lines->lineNumber())
                        .arg(lines->maxLine());
            return false;
        case LineReader::Read::Line:
            break;
        }
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        board b(size);
        QString why;
        if (!notation::parseFen(line, size, b, why) || !(why = checkStartPosition(b)).isEmpty()) {
            error = QStringLiteral("%1 line %2: %3").arg(path).arg(lines->lineNumber()).arg(why);
            return false;
        }
        read.append(b);
        return true;
    }
    return false;
}

bool PositionSource::at(int k, board& out, QString& error)
{
    std::lock_guard<std::mutex> lock(mutex);
    while (failure.isEmpty() && k >= read.size() && readOne(failure)) {
    }
    if (k < read.size()) {
        out = read[k];
        return true;
    }
    if (!failure.isEmpty()) {
        error = failure;
        return false;
    }
    out = read[k % read.size()];
    return true;
}
