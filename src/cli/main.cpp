#include <cstdio>

#include "cli/CliOptions.h"
#include "cli/FindCommand.h"
#include "cli/UpdateCommand.h"
#include "database/ByteText.h"
#include "platform/ImmediateExit.h"
#include "platform/ProgramFolder.h"
#include "platform/ShrunkMapping.h"
#include "platform/StandardOutput.h"

int main(int argc, char** argv) {
    zelkor::endOnShrunkMapping("zelkor-find: the data file shrank while it was read\n");
    QStringList arguments;
    // A term of bytes that are no UTF-8 is searched for as those bytes.
    for (int i = 1; i < argc; ++i) arguments << zelkor::textOfBytes(argv[i]);
    zelkor::ParsedCommandLine parsed = zelkor::parseCommandLine(arguments);
    zelkor::ImmediateExit process;
    int status = 0;
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "zelkor-find: %s\nTry 'zelkor-find --help'.\n",
                     parsed.error.toLocal8Bit().constData());
        status = 2;
    } else if (parsed.options.help || parsed.options.version) {
        const QString text = parsed.options.help
                                 ? zelkor::usageText()
                                 : QStringLiteral("zelkor-find %1\n").arg(zelkor::appVersion());
        status = zelkor::printAll("zelkor-find", text.toLocal8Bit().toStdString()) ? 0 : 2;
    } else if (parsed.options.update) {
        status = zelkor::runUpdate(parsed.options);
    } else {
        zelkor::runFind(parsed.options, process);
    }
    // Tearing down what was built is time the caller would wait for, in vain.
    process.endProcess(status);
}
