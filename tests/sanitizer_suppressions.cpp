// Linked into the test programs of the sanitizer build: fontconfig, pango and
// cairo keep caches until the process ends, which are not our leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libcairo\n";
}
