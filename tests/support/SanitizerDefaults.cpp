// The sanitizers' settings for the test programs, so that they hold however a test is started.

extern "C" {

const char* __asan_default_options();
const char* __lsan_default_options();
const char* __ubsan_default_options();

const char* __asan_default_options() { return ORBILINE_ASAN_OPTIONS; }
const char* __lsan_default_options() { return ORBILINE_LSAN_OPTIONS; }
const char* __ubsan_default_options() { return ORBILINE_UBSAN_OPTIONS; }

}
