/*
 * Matches the command line against two fixed switches and returns the text to print, or no value
 * when neither matches.
 */
#include "app/InformationSwitches.h"

#include "platform/ProgramFolder.h"

namespace zelkor {

std::optional<QString> informationSwitchText(const QStringList& arguments) {
    // The whole list is compared, not searched: "--version" alone matches, but "/S --version" or
    // "--version --help" falls through to nullopt, as does an empty list. Case counts too.
    if (arguments == QStringList{QStringLiteral("--version")})
        return QStringLiteral("zelkor %1\n").arg(appVersion());
    if (arguments != QStringList{QStringLiteral("--help")})
        return std::nullopt;
    // The text ends with its own newline, as the version line does, so it can be written out
    // unchanged.
    return QStringLiteral(
        "Usage: zelkor [/S]\n"
        "       zelkor --help | --version\n"
        "\n"
        "Zelkor! finds a directory by a fragment of its name: type a part of the name in its\n"
        "search bar, press Enter, and open one of the matching directories in the file manager\n"
        "or a terminal. Only one instance runs; starting it again brings a hidden bar back.\n"
        "\n"
        "  /S         start hidden, as at login: the tray icon brings the bar up\n"
        "  --help     show this text\n"
        "  --version  show the version\n"
        "\n"
        "The window system's options (-platform xcb, -display :1) are taken as well. The\n"
        "settings are in $XDG_CONFIG_HOME/zelkor (~/.config/zelkor). zelkor-find searches the\n"
        "same directory list from the shell. See zelkor(1) and zelkor-find(1).\n");
}

}  // namespace zelkor
