/*
 * JsonNode holds a type, a key, a scalar's text and its child items in insertion order. An object
 * adds a hash index from key to position once it grows past eight members. member finds or appends
 * a keyed item and keeps that index in step. Each setter first drops the old value, index
 * included, so a reused node starts with a linear search again.
 */
#include "text/json_node.h"

#include <algorithm>

namespace {

// Up to this many members an object is searched in order; a hash index pays
// off only beyond that.
constexpr std::size_t kLinearLookupLimit = 8;

constexpr std::size_t kFirstCapacity = 4;

}  // namespace

// The index is owned through a pointer, so it is copied explicitly. Its positions stay valid
// because the items are copied in the same order.
JsonNode::JsonNode(const JsonNode& other)
    : type_(other.type_),
      key_(other.key_),
      text_(other.text_),
      items_(other.items_),
      index_(other.index_ ? std::make_unique<KeyIndex>(*other.index_) : nullptr) {}

JsonNode& JsonNode::operator=(const JsonNode& other) {
    if (this != &other) *this = JsonNode(other);
    return *this;
}

// Without an index the scan returns the first member with that key. Arrays never match a key.
const JsonNode* JsonNode::find(std::u16string_view key) const {
    if (type_ != JsonType::Object) return nullptr;
    if (index_) {
        auto it = index_->find(key);
        return it == index_->end() ? nullptr : &items_[it->second];
    }
    auto it = std::find_if(items_.begin(), items_.end(),
                           [key](const JsonNode& member) { return member.key_ == key; });
    return it == items_.end() ? nullptr : &*it;
}

JsonNode* JsonNode::find(std::u16string_view key) {
    return const_cast<JsonNode*>(static_cast<const JsonNode*>(this)->find(key));
}

// A scalar counts 0 and an empty container 1; {"a":[1]} gives 2.
int JsonNode::depth() const {
    if (!isContainer()) return 0;
    int deepest = 0;
    for (const JsonNode& item : items_) deepest = std::max(deepest, item.depth());
    return deepest + 1;
}

void JsonNode::dropValue() {
    text_.clear();
    items_.clear();
    index_.reset();
}

void JsonNode::setScalar(JsonType type, std::u16string_view text) {
    dropValue();
    type_ = type;
    text_.assign(text);
}

void JsonNode::setContainer(JsonType type) {
    dropValue();
    type_ = type;
}

// The node keeps its own key, so a member or element stays under its name; the key the value
// carried is dropped.
void JsonNode::setValue(JsonNode value) {
    value.key_ = std::move(key_);
    *this = std::move(value);
}

// An array or object keeps its kind; any other node becomes an object.
void JsonNode::emptyContainer() {
    if (!isContainer()) type_ = JsonType::Object;
    dropValue();
}

JsonNode& JsonNode::append() {
    reserveFirst();
    return items_.emplace_back();
}

// An existing key returns its member, so keys added here stay unique.
JsonNode& JsonNode::member(std::u16string_view key) {
    if (JsonNode* existing = find(key)) return *existing;
    reserveFirst();
    JsonNode& added = items_.emplace_back();
    added.key_.assign(key);
    indexMember(items_.size() - 1);
    return added;
}

void JsonNode::reserveFirst() {
    // Most containers of a tracking answer hold a handful of items; growing
    // one by one would reallocate three times before reaching four.
    if (items_.capacity() == 0) items_.reserve(kFirstCapacity);
}

void JsonNode::indexMember(std::size_t position) {
    if (!index_) {
        // The ninth member is the first to build the index, over all items at once.
        if (items_.size() <= kLinearLookupLimit) return;
        index_ = std::make_unique<KeyIndex>();
        index_->reserve(items_.size() * 2);
        for (std::size_t i = 0; i < items_.size(); ++i)
            index_->emplace(items_[i].key_, static_cast<std::uint32_t>(i));
        return;
    }
    index_->emplace(items_[position].key_, static_cast<std::uint32_t>(position));
}
