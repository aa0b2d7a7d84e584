#pragma once

#include <QString>

namespace platform {

class Fonts {
public:
    // Whether a font family of this name is installed for the screen (case does not
    // matter). Needs a running QGuiApplication.
    static bool isInstalled(const QString& family);
};

} // namespace platform
