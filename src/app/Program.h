#pragma once

namespace app {

// Runs the program with its command line and answers its exit status. The connection to the
// database is closed before the application object goes.
int run(int argc, char** argv);

}  // namespace app
