// A module that is not the program's: it shows the symbols of a CUPS printer module and of a
// page layout module, but of another build. When it is loaded at all, its constructor creates
// the file that LEAFTURN_LOADED_MARKER names, so a test sees that code of it ran.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void markLoaded() {
  if (const char* marker = ::getenv("LEAFTURN_LOADED_MARKER")) {
    const int file = ::open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file >= 0) ::close(file);
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char leafturn_module_build[] =
    "0.0/another";
extern "C" __attribute__((visibility("default"))) void* leafturn_make_cups_printer() {
  return nullptr;
}
extern "C" __attribute__((visibility("default"))) const char leafturn_page_layout[1] = {};
