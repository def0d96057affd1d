// The same library after a change took the module's function away, where the loader finds it.
extern "C" __attribute__((visibility("default"))) int leafturn_function_after_change() {
  return 2;
}
