// A library as a module was linked against: it has the function the module calls.
extern "C" __attribute__((visibility("default"))) int leafturn_function_before_change() {
  return 1;
}
