/*
 * Runs one search in a CliSession, prints its hits and hands the exit status to the process
 * control. The process ends while the session is still alive, which is what spares the teardown of
 * the list.
 */
#include "cli/FindCommand.h"

#include <unistd.h>

#include "cli/CliSession.h"
#include "database/BlockIndexCache.h"
#include "platform/OutputBuffer.h"
#include "platform/StandardOutput.h"

namespace zelkor {

namespace {

int findAndPrint(CliSession& session, const CliOptions& options) {
    if (session.reportEmptyDataFile() || !session.loadData())
        return 2;
    TextSearch& search = session.search();
    // Find reports "Not found" itself, on standard error.
    search.Find(options.searchString, 0);
    ResultsModel& results = search.results();
    int count = results.rowCount();
    if (count == 0)
        return 1;

    OutputBuffer out(STDOUT_FILENO);
    for (int row = 0; row < count; ++row) {
        std::string_view path = results.pathView(row);
        if (!options.native) {
            out.line(path);
            continue;
        }
        // Wraps the bytes without copying them, so the array must not outlive the results list. A
        // path the drive map cannot translate is printed in its drive-letter form.
        QByteArray drivePath = QByteArray::fromRawData(path.data(), qsizetype(path.size()));
        QByteArray native = session.drives().toNative(drivePath).value_or(drivePath);
        out.line(std::string_view(native.constData(), std::size_t(native.size())));
    }
    // A failed write gives 2 although there were hits, so a caller does not take cut-off output
    // for a full list.
    if (!out.flush()) {
        reportWriteError("zelkor-find", out.error());
        return 2;
    }
    return 0;
}

}  // namespace

void runFind(const CliOptions& options, ProcessControl& process) {
    CliSession session(options);
    const int status = findAndPrint(session, options);
    // Made once the output is out, for the searches to come.
    if (status != 2)
        keepBlockIndex(session.dataFile());
    process.endProcess(status);
}

}  // namespace zelkor
