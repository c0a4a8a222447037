#ifndef TAVELO_HUBINPUT_H
#define TAVELO_HUBINPUT_H

#include <QByteArray>
#include <QString>

// Where the engine's commands come from, one line at a time.
class HubInput {
public:
    virtual ~HubInput() = default;
    // Waits up to timeoutMs (negative: for as long as it takes) for a whole line.
    // False when none came in time, the input has ended, or a line has just
    // turned out too long (takeOverflow() then says so).
    virtual bool readLine(QString& line, int timeoutMs) = 0;
    // The input has closed and every line has been read.
    virtual bool atEnd() const = 0;
    // True once for each line dropped for its length, as soon as it is seen to be too long.
    virtual bool takeOverflow() { return false; }
};

// Lines from a file descriptor. A search polls it with no wait at all, so the
// descriptor is read only when poll() says it holds data.
class FdInput : public HubInput {
public:
    // A line longer than this is dropped whole, up to its newline: a runaway
    // writer must not eat the memory.
    static constexpr int MaxLine = 1 << 20;

    explicit FdInput(int fd) : fd(fd) {}
    bool readLine(QString& line, int timeoutMs) override;
    bool atEnd() const override { return eof && buffer.isEmpty(); }
    bool takeOverflow() override;

private:
    bool takeBuffered(QString& line);

    int fd;
    QByteArray buffer;
    bool eof = false;
    bool discarding = false;
    bool overflow = false;
};

#endif
