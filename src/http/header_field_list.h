// An ordered list of header fields that renders as a header block.
#pragma once

#include <string>
#include <utility>
#include <vector>

class HeaderFieldList {
  public:
    // Appends a field; a name may repeat.
    void add(std::string name, std::string value);

    // Returns "name: value" per field joined by CR LF, no line break after
    // the last; empty for an empty list.
    std::string headerBlock() const;

  private:
    std::vector<std::pair<std::string, std::string>> fields_;
};
