// A module of the program's own build that calls a function its library no longer has: bound
// whole at its load, it is refused there, and dlerror names the function.
extern "C" int leafturn_function_before_change();

extern "C" __attribute__((visibility("default"))) const char leafturn_module_build[] =
    LEAFTURN_BUILD;
extern "C" __attribute__((visibility("default"))) int leafturn_make_cups_printer() {
  return leafturn_function_before_change();
}
