// Program entry.
#include "app/application.h"

// Passes the command line to RunQuillet; its result becomes the exit code.
int main(int argc, char** argv) {
    return quillet::RunQuillet(argc, argv);
}
