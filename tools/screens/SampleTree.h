#pragma once

#include <filesystem>
#include <string>

namespace leafturn::tools {

// The small folder the screens are taken in: a few documents, one with a long name that gets a
// short alias, and a subdirectory. Always the same path, so that the pictures come out the same.
class SampleTree {
 public:
  SampleTree();
  ~SampleTree();
  SampleTree(const SampleTree&) = delete;
  SampleTree& operator=(const SampleTree&) = delete;

  const std::filesystem::path& path() const { return path_; }

  static constexpr const char* kDocument = "essay.txt";
  static constexpr int kDocumentLines = 90;
  // The walk through the document prints it at this many lines a page: five pages, the last
  // one half full.
  static constexpr int kLinesPerPage = 20;

  // The bytes of kDocument.
  static std::string documentText();

 private:
  std::filesystem::path path_;
};

}  // namespace leafturn::tools
