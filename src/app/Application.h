#pragma once
// The application object: an error of the database engine that reaches the event loop is
// shown to the user with its message instead of ending the program.

#include <QApplication>

namespace app {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace app
