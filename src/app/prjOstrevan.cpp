// The program: everything it does on starting and ending is app::run.

#include "app/Program.h"

int main(int argc, char** argv)
{
    return app::run(argc, argv);
}
