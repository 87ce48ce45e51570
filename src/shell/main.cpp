/*
 * Entry point: passes the arguments to runEditor and returns its result as the exit status.
 */
#include "shell/Editor.h"

int main(int argc, char** argv) { return orbiline::runEditor(argc, argv); }
