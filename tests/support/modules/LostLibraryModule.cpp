// A module of the program's own build that needs a library the dynamic loader cannot find:
// dlopen refuses it, and dlerror names the library.
extern "C" int leafturn_gone_library();

extern "C" __attribute__((visibility("default"))) const char leafturn_module_build[] =
    LEAFTURN_BUILD;
extern "C" __attribute__((visibility("default"))) int leafturn_make_cups_printer() {
  return leafturn_gone_library();
}
