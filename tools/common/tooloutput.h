#ifndef TAVELO_TOOLOUTPUT_H
#define TAVELO_TOOLOUTPUT_H

#include <QString>

// A tool's results go to standard output and to the files it is given: a run
// whose results did not all get there must not end with success.
namespace tooloutput {

// True while everything written to standard output has gone out. The first
// time it has not, says so on standard error ("TOOL: cannot write standard
// output: REASON"), once.
bool stdoutWritten(const char* tool);

// The status a tool ends with: `status`, or 1 when its standard output could
// not be written.
int exitStatus(const char* tool, int status);

// Called first thing: an output whose reader has gone (a closed pipe) fails a
// write, which the tool reports as any other, instead of ending it at once by
// SIGPIPE without a word.
void reportClosedOutput();

// Opens `path` for appending, making it if need be, so that a file that cannot
// be written is found before any work is done for it. False with the reason.
bool checkWritable(const QString& path, QString& error);

} // namespace tooloutput

#endif
