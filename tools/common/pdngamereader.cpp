#include "pdngamereader.h"

#include <algorithm>

PdnGameReader::PdnGameReader(QIODevice* device, qsizetype maxGame) : lines(device, maxGame), limit(maxGame) {}

bool PdnGameReader::scan(const QByteArray& line)
{
    bool moves = false;
    bool inTag = false;
    // An escaped line, "%" in its first column, is no part of the game.
    if (!inComment && variation == 0 && line.startsWith('%'))
        return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inComment) {
            inComment = c != '}';
        } else if (inTag) {
            // A tag's value may hold brackets: it ends at its closing bracket
            // after the quoted value.
            if (c == '"') {
                while (++i < line.size() && line[i] != '"')
                    if (line[i] == '\\')
                        ++i;
            } else if (c == ']') {
                inTag = false;
            }
        } else if (c == '{') {
            inComment = true;
        } else if (c == ';') {
            break;
        } else if (c == '(') {
            ++variation;
        } else if (c == ')') {
            variation = std::max(0, variation - 1);
        } else if (c == '[' && variation == 0) {
            inTag = true;
        } else if (c != ' ' && c != '\t') {
            moves = true;
        }
    }
    return moves;
}

PdnGameReader::Read PdnGameReader::next(Game& game)
{
    game = Game();
    QByteArray text;
    bool hasMoves = false;
    bool tooLong = false;
    while (true) {
        QByteArray line;
        int number = 0;
        if (holding) {
            line = held;
            number = heldNumber;
            holding = false;
        } else {
            switch (lines.next(line)) {
            case LineReader::Read::Line:
                number = lines.lineNumber();
                break;
            case LineReader::Read::TooLong:
                // The game it is in is passed over whole.
                if (game.firstLine == 0)
                    game.firstLine = lines.lineNumber();
                if (!tooLong)
                    tooLongAt = lines.lineNumber();
                tooLong = true;
                hasMoves = true;
                continue;
            case LineReader::Read::Failed:
                return Read::Failed;
            case LineReader::Read::End:
                if (tooLong)
                    return Read::TooLong;
                if (game.firstLine == 0 || text.trimmed().isEmpty())
                    return Read::End;
                game.text = QString::fromUtf8(text);
                return Read::Game;
            }
        }
        // A tag after moves, outside comments and variations, starts the next game.
        const bool free = !inComment && variation == 0;
        if (free && hasMoves && line.trimmed().startsWith('[')) {
            held = line;
            heldNumber = number;
            holding = true;
            if (tooLong)
                return Read::TooLong;
            game.text = QString::fromUtf8(text);
            return Read::Game;
        }
        if (game.firstLine == 0) {
            if (line.trimmed().isEmpty() && !inComment)
                continue; // blank lines between games belong to none
            game.firstLine = number;
        }
        hasMoves = scan(line) || hasMoves;
        if (tooLong)
            continue;
        if (text.size() + line.size() + 1 > limit) {
            tooLong = true;
            tooLongAt = number;
            text.clear();
            continue;
        }
        text += line;
        text += '\n';
    }
}
