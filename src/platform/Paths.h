#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The folders the program works in.
//
// The server root stands for the shared server drive ("M:" on the workstations the system
// was made for). It is a setting: the environment variable OSTREVAN_SERVER_ROOT, when it
// is set at all (even to nothing), wins over the key ServerRoot of the program's INI file.
// A root that is unset or names a folder that does not exist counts as no server root, and
// then only the folders under the working directory are used. The setting is read on every
// call, so a server drive that comes back is seen without a restart.
class Paths {
public:
    static constexpr const char* ServerRootVariable = "OSTREVAN_SERVER_ROOT";
    static constexpr const char* ServerRootKey = "ServerRoot";

    // The program's own INI file in the user's configuration folder (organisation and
    // application "Ostrevan"). Other settings of the workstation live in the same file.
    static QString settingsFile();

    // The root as configured, whether or not it exists; empty when not configured.
    static QString configuredServerRoot();
    // The absolute path of the server root when it is configured and exists, else empty.
    static QString serverRoot();
    static bool hasServerRoot() { return !serverRoot().isEmpty(); }

    // The working directory, absolute, without a trailing separator.
    static QString workingDir();

    // The data folders in the order start-up tests them: the server root's "Data" (only
    // when there is a server root), then "Data" under the working directory.
    static QStringList dataFolders();
    // "<root>/Reports/" when there is a server root, else "Reports/" under the working
    // directory; always with a trailing separator, because callers append a file name.
    static QString reportsFolder();
    // "<root>/Pictures/" when there is a server root, else "Pictures/" under the working
    // directory; with a trailing separator.
    static QString picturesFolder();
    // "<root>/Catalogue/" when there is a server root, else "Catalogue/" under the working
    // directory; with a trailing separator. The catalogue's model pictures live here.
    static QString catalogueFolder();
};

} // namespace platform
