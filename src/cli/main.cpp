#include <cstdio>

#include "cli/CliOptions.h"
#include "cli/FindCommand.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    zelkor::ParsedCommandLine parsed = zelkor::parseCommandLine(arguments);
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "zelkor-find: %s\nTry 'zelkor-find --help'.\n",
                     parsed.error.toLocal8Bit().constData());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(zelkor::usageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    return zelkor::runFind(parsed.options);
}
