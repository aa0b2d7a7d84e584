/*
 * Wraps the delivery of every event so that a database-engine error or standard exception thrown
 * by a handler becomes an error prompt with its message. notify then returns false, and the event
 * loop keeps running.
 */
#include "app/Application.h"

#include "engine/DbError.h"
#include "ui/PromptService.h"

#include <exception>

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const engine::DbError& e) {
        ui::prompts().error(applicationDisplayName(), e.message());
    } catch (const std::exception& e) {
        ui::prompts().error(applicationDisplayName(), QString::fromLocal8Bit(e.what()));
    }
    return false;
}

}  // namespace app
