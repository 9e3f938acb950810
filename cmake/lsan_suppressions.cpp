// Linked into every test of an AddressSanitizer build: what the leak check
// leaves out because it is not the program's to free.
// - glibc keeps the LOCPATH it parsed while loading a locale;
// - libdbus keeps some allocations for the life of the process once Qt on
//   X11 has opened a bus.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n"
           "leak:libdbus-1.so\n";
}
