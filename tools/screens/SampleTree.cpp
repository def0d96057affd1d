/*
 * Builds the sample folder on disk when a SampleTree is constructed and removes it again, parent
 * folder included, when it is destroyed.
 */
#include "SampleTree.h"

#include <fstream>

namespace leafturn::tools {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

std::string SampleTree::documentText() {
  std::string text;
  for (int line = 1; line <= kDocumentLines; ++line) {
    text += "Line " + std::to_string(line) + " of the sample essay.\r\n";
  }
  return text;
}

SampleTree::SampleTree() : path_("/tmp/ltscreen/docs") {
  // Clears what a run that never reached the destructor may have left, so that the folder holds
  // just the files written below.
  fs::remove_all(path_.parent_path());
  fs::create_directories(path_ / "drafts");
  write(path_ / kDocument, documentText());
  write(path_ / "LETTER.TXT", "Dear reader,\r\n");
  write(path_ / "Annual report 2026.txt", "Figures.\r\n");
  write(path_ / "todo.md", "- print the essay\n");
}

SampleTree::~SampleTree() {
  fs::remove_all(path_.parent_path());
}

}  // namespace leafturn::tools
