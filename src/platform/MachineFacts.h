#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Facts about the program and the machine it runs on, as the splash screen, the about box
// and the main window's caption show them.
class MachineFacts {
public:
    // The program's version, as the build stamps it (e.g. "1.0.0").
    static QString version();
    // The operating system's display name (e.g. "Debian GNU/Linux 12 (bookworm)").
    static QString operatingSystem();
    // The computer's network name.
    static QString computerName();
    // The operating system's own folder: the Windows folder on Windows; elsewhere its
    // nearest equivalent ("/etc" on Linux and other Unix systems, "/System" on macOS).
    static QString osFolder();
    // The folder of the system's libraries: System32 on Windows; elsewhere "/usr/lib"
    // ("/System/Library" on macOS).
    static QString systemFolder();

    // The four information lines of the splash screen and the about box, in order:
    // "Version " + version, "Operating System " + name, "PC Name " + computer name,
    // "System Folders - " + OS folder + " ," + system folder.
    static QStringList informationLines();
};

} // namespace platform
