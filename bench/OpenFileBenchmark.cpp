// Opening a file by a typed relative name and closing it again, with the current directory
// under a folder of 10,000 entries and, for comparison, in a small tree. Run: cmake --build
// <build> --target bench_OpenFileBenchmark, then <build>/bench/bench_OpenFileBenchmark.
// Counters: folder_reads_above counts the times a folder above the current directory was opened
// or read while the loop ran (inotify; the goal is 0); the time per open of the large tree
// should be within 1.2 times that of the small one. The current directory's shown path is
// worked out once before the loop, as it is at the first name a user types.
#include <sys/inotify.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/files/LinuxFileSystem.h"
#include "textio/TextFileReader.h"

namespace {

namespace fs = std::filesystem;
using leafturn::TextFileReader;
using leafturn::host::LinuxFileSystem;

// A tree in /tmp: "Big Folder" holding `entries` long-named files and the current directory
// "work" with doc.txt in it. The working directory goes back and the tree is removed at the end.
class Tree {
 public:
  explicit Tree(int entries) : previous_(fs::current_path()) {
    char pattern[] = "/tmp/ltXXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "Big Folder" / "work");
    for (int i = 0; i < entries; ++i) {
      std::ofstream(root_ / "Big Folder" / ("entry number " + std::to_string(i) + ".txt"));
    }
    std::ofstream(root_ / "Big Folder" / "work" / "doc.txt") << "text\r\n";
    fs::current_path(root_ / "Big Folder" / "work");
  }
  ~Tree() {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  fs::path folderAbove() const { return root_ / "Big Folder"; }

 private:
  fs::path previous_;
  fs::path root_;
};

// The times the folder itself is opened or read; events of the entries inside carry a name.
int selfEvents(int inotify) {
  int events = 0;
  alignas(inotify_event) char buffer[4096];
  ssize_t got;
  while ((got = read(inotify, buffer, sizeof buffer)) > 0) {
    for (char* at = buffer; at < buffer + got;) {
      auto* event = reinterpret_cast<inotify_event*>(at);
      if (event->len == 0) ++events;
      at += sizeof(inotify_event) + event->len;
    }
  }
  return events;
}

void openAndClose(benchmark::State& state) {
  Tree tree(static_cast<int>(state.range(0)));
  LinuxFileSystem host;
  TextFileReader reader(host);
  host.currentDirectory(LinuxFileSystem::kDriveNumber);
  int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  inotify_add_watch(inotify, tree.folderAbove().c_str(), IN_OPEN | IN_ACCESS);
  for (auto _ : state) {
    reader.open("doc.txt", 1);
    reader.close(1);
  }
  state.counters["folder_reads_above"] = selfEvents(inotify);
  close(inotify);
}

}  // namespace

BENCHMARK(openAndClose)->Arg(10000)->Arg(10)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
