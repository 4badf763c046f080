/*
 * Turns the command line into a CliOptions in two stages. The first walks the arguments once,
 * looks each option up in a table whose row stores the value, and takes the one argument left over
 * as the search string. The second checks what can be judged only when everything is known, such
 * as options that need --update. The first error found ends the parsing with the options half
 * filled, so callers have to look at the error before they use them. The help text is written by
 * hand, so a new table row needs its lines there too.
 */
#include "cli/CliOptions.h"

#include <functional>

namespace zelkor {

namespace {

// takesValue decides whether the parser fetches a value or refuses one; apply gets an empty value
// for an option that takes none.
struct OptionSpec {
    const char* name;
    bool takesValue;
    std::function<void(CliOptions&, const QString& value)> apply;
};

// One row per option. A command of its own (such as a rebuild) adds its rows here, its fields
// to CliOptions, its exemption from the search string below, and its branch in main().
const OptionSpec kOptions[] = {
    {"--help", false, [](CliOptions& o, const QString&) { o.help = true; }},
    {"-h", false, [](CliOptions& o, const QString&) { o.help = true; }},
    {"--version", false, [](CliOptions& o, const QString&) { o.version = true; }},
    {"--data", true, [](CliOptions& o, const QString& file) { o.dataFile = file; }},
    {"--strict", false, [](CliOptions& o, const QString&) { o.strict = true; }},
    {"--absolute", false, [](CliOptions& o, const QString&) { o.absolute = true; }},
    {"--native", false, [](CliOptions& o, const QString&) { o.native = true; }},
    {"--update", false, [](CliOptions& o, const QString&) { o.update = true; }},
    {"--drives", true,
     [](CliOptions& o, const QString& letters) {
         // The flag is kept beside the text because --drives "" is accepted: an empty list that
         // was given must differ from no list at all.
         o.hasDrives = true;
         o.drives = letters;
     }},
    {"--jobs", true, [](CliOptions& o, const QString& count) { o.jobs = count; }},
    {"--full", false, [](CliOptions& o, const QString&) { o.full = true; }},
    {"--skip", true,
     [](CliOptions& o, const QString& list) {
         // Here too an empty list has a meaning: --skip "" skips nothing, while no --skip leaves
         // the choice to the settings file.
         o.hasSkip = true;
         o.skip = list;
     }},
};

// Names match exactly, case included, and abbreviations are not known: --abs is an unknown option.
// The result points into the static table, so it stays valid.
const OptionSpec* findOption(const QString& name) {
    for (const OptionSpec& spec : kOptions)
        if (name == QLatin1String(spec.name))
            return &spec;
    return nullptr;
}

}  // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments) {
    ParsedCommandLine parsed;
    CliOptions& options = parsed.options;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Only the first "--" is swallowed; after it a second one is an ordinary argument and can
        // be the search string.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is no option: it may be searched for as it is.
        if (!optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) {
            // The first "=" splits the argument, so --data=a=b gives the name --data and the value
            // a=b. Later ones belong to the value.
            qsizetype equals = argument.indexOf(QLatin1Char('='));
            QString name = equals < 0 ? argument : argument.left(equals);
            const OptionSpec* spec = findOption(name);
            if (!spec) {
                parsed.error = QStringLiteral("unknown option %1").arg(name);
                return parsed;
            }
            QString value;
            if (spec->takesValue) {
                if (equals >= 0) {
                    value = argument.mid(equals + 1);
                } else if (i + 1 < arguments.size()) {
                    // The next argument is taken whatever it looks like: --data --strict names a
                    // file called --strict and does not switch strict matching on. The increment
                    // keeps the loop from reading it again.
                    value = arguments[++i];
                } else {
                    parsed.error = QStringLiteral("%1 needs a value").arg(name);
                    return parsed;
                }
            } else if (equals >= 0) {
                // Without this, --strict=no would switch strict matching on.
                parsed.error = QStringLiteral("%1 takes no value").arg(name);
                return parsed;
            }
            // An empty file name would name the default file, and --jobs "" no number.
            if (spec->takesValue && value.isEmpty() && name != QLatin1String("--drives") &&
                name != QLatin1String("--skip")) {
                parsed.error = QStringLiteral("the value of %1 is empty").arg(name);
                return parsed;
            }
            // Each row assigns, so an option given twice keeps its last value.
            spec->apply(options, value);
            continue;
        }
        // Tested by the flag and not by the text, so that an empty first string still counts as
        // one.
        if (options.hasSearchString) {
            parsed.error = QStringLiteral(
                "more than one search string (quote a string that "
                "holds blanks)");
            return parsed;
        }
        // Set for an empty argument too, which lets the last check tell "" from no search string.
        options.hasSearchString = true;
        options.searchString = argument;
    }
    // Help and version win over the checks below and need no search string. An error met in the
    // loop, such as an unknown option, has already returned by now.
    if (options.help || options.version)
        return parsed;
    if (!options.update &&
        (options.hasDrives || !options.jobs.isEmpty() || options.hasSkip || options.full)) {
        // An empty --jobs is refused in the loop, so its text alone shows whether it was given;
        // --drives and --skip need their flags.
        parsed.error = QStringLiteral("--drives, --jobs, --skip and --full go with --update");
        return parsed;
    }
    // --update c --drives d names two different selections. With --drives the string may be absent
    // or exactly "All"; "all" is refused.
    if (options.update && options.hasDrives && options.hasSearchString &&
        options.searchString != QLatin1String("All")) {
        // Both %1 markers are filled by the one argument: for c the text ends in "--update c walks
        // drive c".
        parsed.error = QStringLiteral("--drives goes with --update All; --update %1 walks drive %1")
                           .arg(options.searchString);
        return parsed;
    }
    if (options.update)  // the search string is the drive to rebuild, or absent
        return parsed;
    if (!options.hasSearchString)
        parsed.error = QStringLiteral("no search string");
    else if (options.searchString.isEmpty())
        parsed.error = QStringLiteral("the search string is empty");
    return parsed;
}

// Returns the text with its final line break, so it can be printed as it is.
QString usageText() {
    return QStringLiteral(
        "Usage: zelkor-find [--data FILE] [--strict] [--absolute] [--native] [--] STRING\n"
        "       zelkor-find --update [All|LETTER] [--drives c,d] [--data FILE] [--jobs N]\n"
        "                           [--skip LIST] [--full]\n"
        "       zelkor-find --help | --version\n"
        "\n"
        "Lists the directories of the Zelkor! directory list that match STRING, one a line,\n"
        "sorted ignoring case, as the results window lists them. STRING may hold several terms\n"
        "separated by \"|\"; blanks around each term are dropped. Case is ignored. A STRING\n"
        "that begins with \"-\" goes after \"--\" (zelkor-find -- -old).\n"
        "\n"
        "  --data FILE  the data file to search; by default the DataFile of the settings file\n"
        "               ~/.config/zelkor/Zelkor!.ini, else ~/.local/share/zelkor/dir.dat\n"
        "               ($XDG_CONFIG_HOME, $XDG_DATA_HOME)\n"
        "  --strict     a term must occur in the directory's own name, the last part of its path\n"
        "  --absolute   the directory's own name must equal a term (implies --strict)\n"
        "  --native     print native paths (/home/me/src) instead of drive-letter paths\n"
        "               (d:\\me\\src), through the drive map drives.ini\n"
        "  -h, --help   show this text\n"
        "  --version    show the version\n"
        "\n"
        "Without --strict or --absolute a term may occur anywhere in the path. Only the\n"
        "directories of drives present now are listed.\n"
        "\n"
        "Exit status: 0 when something matched; 1 when nothing did (\"Not found\" on standard\n"
        "error); 2 for a usage error or a data file that is missing or cannot be read.\n"
        "\n"
        "--update walks the drives selected in the settings file (All, the default) or the one\n"
        "drive LETTER and writes the data file anew, as the program's rebuild does; a running\n"
        "Zelkor! takes the new file in at once. It prints the number of directories\n"
        "logged. A drive that is not present keeps its directories; a rebuild of such a drive\n"
        "alone is refused.\n"
        "  --drives c,d the drives to walk instead of the settings file's selection (with All)\n"
        "  --jobs N     walk with up to N threads (default: twice the processors); those\n"
        "               beyond the processors join only once the disk keeps the walk waiting\n"
        "  --full       list every directory anew; else only those changed since the last\n"
        "               rebuild are (the cache FILE.walk beside the data file says which)\n"
        "  --skip LIST  the directories to pass over instead of the settings file's\n"
        "               SkipDirectories: names or patterns (node_modules;*.egg-info) and paths\n"
        "               (c:\\big\\scratch or /srv/scratch), separated by \";\"; \"\" skips none\n"
        "Exit status of --update: 0 when the file is written; 1 when the rebuild failed (the\n"
        "file is left as it was); 2 for a usage error.\n"
        "\n"
        "zcd, the cd of the shell to the first match (zcd proj), comes with Zelkor!: fish has\n"
        "it at once; bash and zsh take it from  . /usr/share/zelkor/zcd.sh  in ~/.bashrc or\n"
        "~/.zshrc. It returns 1 and stays put when nothing matched.\n");
}

}  // namespace zelkor
