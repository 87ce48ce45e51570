// The sanitizers' settings for the test programs, so that they hold however a test is started.

extern "C" {

const char* __asan_default_options();
const char* __lsan_default_options();
const char* __ubsan_default_options();

const char* __asan_default_options() { return "detect_leaks=1:allocator_may_return_null=1"; }

const char* __lsan_default_options() {
    return "suppressions=" ORBILINE_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

}
