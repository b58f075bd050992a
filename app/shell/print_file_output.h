// The file a printer prints to (a PDF printer's output file), written as every export and save
// is written (dbOutFileOpen): the printer writes into a pipe, and a thread copies what comes
// through into a temporary file of a unique name beside the target, listed so that a stopping
// signal removes it, every write checked. Only a print that completed with every byte written
// is synced and renamed over the target; otherwise the target stays as it was and the system's
// reason is noted for it (dbWriteProblem). A read-only target is refused before anything is
// printed.
#pragma once

#include <QString>
#include <string>
#include <thread>

#include "toolkit/core/out_file.h"

class QPrinter;

namespace tracemill {

class PrintFileOutput {
public:
    // Points `printer` at the pipe for the print into `target`; an empty target leaves the
    // printer as it is (it prints to a device, and Commit has nothing to do).
    PrintFileOutput(QPrinter& printer, std::string target);
    // Gives the printer its own file name back; a print not committed leaves no file.
    ~PrintFileOutput();
    PrintFileOutput(const PrintFileOutput&) = delete;
    PrintFileOutput& operator=(const PrintFileOutput&) = delete;

    // False when the print cannot go to its file (a read-only target, a folder that takes no
    // file): nothing is to be printed then, and Problem says why.
    bool Ready() const { return target_.empty() || file_ != nullptr; }
    // Once the printer has finished its page (the painter ended): waits for the last bytes and
    // replaces the target. False when anything failed on the way.
    bool Commit();
    // Why the file could not be written: the system's reason, or "is read-only".
    std::string Problem() const;

private:
    void EndCopy();

    QPrinter& printer_;
    QString kept_;
    std::string target_;
    OutFilePtr file_;
    int pipeEnd_ = -1;  // the end the printer writes into, held open until the print ends
    std::thread copier_;
    bool copyFailed_ = false;
};

} // namespace tracemill
