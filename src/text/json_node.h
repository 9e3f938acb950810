// JsonNode: one value of a JSON tree. Text is UTF-16; numbers, booleans and
// null keep the text they were read from. Object members keep insertion
// order; small objects are searched in order, larger ones through a hash
// index on the key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class JsonType : std::int8_t {
    Null = 0,
    Double = 1,   // a number with a fraction, an exponent or an inner sign
    Integer = 2,  // signed 64-bit
    Boolean = 3,
    String = 4,
    Array = 5,
    Object = 6,
};

// Containers nest at most this deep, so that reading, copying, writing and
// releasing a tree stay well within the stack.
inline constexpr int kMaxJsonDepth = 512;

class JsonNode {
  public:
    JsonNode() = default;
    JsonNode(const JsonNode& other);
    JsonNode& operator=(const JsonNode& other);
    JsonNode(JsonNode&&) noexcept = default;
    JsonNode& operator=(JsonNode&&) noexcept = default;
    ~JsonNode() = default;

    JsonType type() const { return type_; }
    bool isContainer() const { return type_ == JsonType::Array || type_ == JsonType::Object; }
    // The string's text, or the text form of null, a number or a boolean.
    const std::u16string& text() const { return text_; }
    // The member name; empty when the node is not an object member.
    const std::u16string& key() const { return key_; }

    // Elements of an array or members of an object, in order.
    std::size_t size() const { return items_.size(); }
    const JsonNode& at(std::size_t i) const { return items_[i]; }
    JsonNode& at(std::size_t i) { return items_[i]; }

    // Returns the member named `key` of an object; null when there is none.
    const JsonNode* find(std::u16string_view key) const;
    JsonNode* find(std::u16string_view key);

    // Returns the number of nested container levels, this node's included.
    int depth() const;

    // Each of these replaces the node's value and keeps its key.
    void setScalar(JsonType type, std::u16string_view text);
    void setContainer(JsonType type);
    void setValue(JsonNode value);
    // Empties a container, keeping its kind; any other value becomes an empty object.
    void emptyContainer();

    // Appends a null element to an array and returns it.
    JsonNode& append();
    // Returns the member named `key` of an object, appending a null one when missing.
    JsonNode& member(std::u16string_view key);

  private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view key) const {
            return std::hash<std::u16string_view>{}(key);
        }
    };
    using KeyIndex = std::unordered_map<std::u16string, std::uint32_t, KeyHash, std::equal_to<>>;

    void dropValue();
    void reserveFirst();
    void indexMember(std::size_t position);

    JsonType type_ = JsonType::Null;
    std::u16string key_;
    std::u16string text_;
    std::vector<JsonNode> items_;
    std::unique_ptr<KeyIndex> index_;  // objects past kLinearLookupLimit members only
};
