/*
 * Keeps fields in insertion order, repeats included, and joins them into a header block only when
 * asked.
 */
#include "http/header_field_list.h"

void HeaderFieldList::add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

std::string HeaderFieldList::headerBlock() const {
    std::string block;
    for (const auto& [name, value] : fields_) {
        if (!block.empty()) block += "\r\n";
        block += name + ": " + value;
    }
    return block;
}
