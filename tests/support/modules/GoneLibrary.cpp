// A library that a module needs and that is not where the dynamic loader looks, as after an
// upgrade removed it.
extern "C" __attribute__((visibility("default"))) int leafturn_gone_library() {
  return 1;
}
