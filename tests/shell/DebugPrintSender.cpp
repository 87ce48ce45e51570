// Sends each argument through DebugPrint, as the editor would.
#include "shell/ErrorReport.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) orbiline::DebugPrint("%s", argv[i]);
    return 0;
}
