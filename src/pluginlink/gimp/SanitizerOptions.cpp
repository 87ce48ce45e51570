// Sanitizer builds only: GIMP's libraries keep memory to the end of a plug-in's run on purpose,
// which the leak checker would report as a failure of every run. The plug-ins' own code is
// checked for leaks by its tests.

extern "C" {

const char* __lsan_default_options();
const char* __lsan_default_options() { return "detect_leaks=0"; }

}
