#include "text/charset.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <bit>
#include <cerrno>

#include "text/gbk_codec.h"

namespace {

constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kQuestionMark = U'?';

// Owns one iconv descriptor; invalid() when iconv does not know a name.
class IconvHandle {
  public:
    IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (!invalid()) iconv_close(cd_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool invalid() const { return cd_ == reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

// Bytes one code unit of `charset` takes, so an ill-formed unit is skipped whole.
std::size_t unitWidth(const char* charset) {
    if (strncasecmp(charset, "UTF-16", 6) == 0 || strncasecmp(charset, "UCS-2", 5) == 0 ||
        strcasecmp(charset, "UNICODE") == 0)
        return 2;
    if (strncasecmp(charset, "UTF-32", 6) == 0 || strncasecmp(charset, "UCS-4", 5) == 0) return 4;
    return 1;
}

// Returns the code points of `bytes`; each ill-formed or truncated unit becomes U+FFFD.
std::u32string decodeToCodePoints(iconv_t cd, std::string_view bytes, std::size_t width) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::u32string out(bytes.size() + 1, U'\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t produced = 0;
    while (inLeft > 0) {
        if (out.size() - produced < 2) out.resize(out.size() * 2 + 4);
        char* outPtr = reinterpret_cast<char*>(out.data() + produced);
        std::size_t outLeft = (out.size() - produced) * sizeof(char32_t);
        std::size_t before = outLeft;
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        produced += (before - outLeft) / sizeof(char32_t);
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 4);
            continue;
        }
        out[produced++] = kReplacementCharacter;
        std::size_t skip = std::min(width, inLeft);
        in += skip;
        inLeft -= skip;
    }
    out.resize(produced);
    return out;
}

// Code points handed to iconv in one call. When a code point cannot be
// encoded, glibc converts the call's input again up to it, so the work per
// such code point grows with the input of the call: after one the calls
// start again from a single code point, and grow while they succeed.
constexpr std::size_t kLargestEncodeRun = 4096;

// Returns `text` encoded by `cd`; a code point the target cannot hold becomes "?".
std::string encodeCodePoints(iconv_t cd, std::u32string_view text) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 2 + 16, '\0');
    std::size_t produced = 0;
    auto run = [&](char** from, std::size_t* fromLeft) {
        while (true) {
            char* outPtr = out.data() + produced;
            std::size_t outLeft = out.size() - produced;
            std::size_t rc = iconv(cd, from, fromLeft, &outPtr, &outLeft);
            produced = out.size() - outLeft;
            if (rc != static_cast<std::size_t>(-1)) return true;
            if (errno != E2BIG) return false;
            out.resize(out.size() * 2);
        }
    };
    std::size_t at = 0;
    std::size_t runLength = kLargestEncodeRun;
    while (at < text.size()) {
        const std::size_t length = std::min(runLength, text.size() - at);
        char* in = reinterpret_cast<char*>(const_cast<char32_t*>(text.data() + at));
        std::size_t inLeft = length * sizeof(char32_t);
        const bool encoded = run(&in, &inLeft);
        at += length - inLeft / sizeof(char32_t);
        if (encoded) {
            runLength = std::min(runLength * 2, kLargestEncodeRun);
            continue;
        }
        char32_t question = kQuestionMark;
        char* q = reinterpret_cast<char*>(&question);
        std::size_t qLeft = sizeof question;
        run(&q, &qLeft);
        ++at;
        runLength = 1;
    }
    char* flushIn = nullptr;
    std::size_t flushLeft = 0;
    run(&flushIn, &flushLeft);
    out.resize(produced);
    return out;
}

// One decoder and one encoder per charset and thread: iconv_open is too slow
// to pay for every short text.
struct CharsetCodec {
    explicit CharsetCodec(const char* charset)
        : decoder(kUtf32, charset), encoder(charset, kUtf32), width(unitWidth(charset)) {}
    IconvHandle decoder;
    IconvHandle encoder;
    std::size_t width;
};

// One converter pair per thread, opened on first use: iconv descriptors
// keep state and must not be shared, and opening one per call costs more
// than the conversion.
CharsetCodec& gbkCodec() {
    thread_local CharsetCodec codec("GBK");
    return codec;
}
CharsetCodec& utf8Codec() {
    thread_local CharsetCodec codec("UTF-8");
    return codec;
}

bool isAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string convertWith(CharsetCodec& from, CharsetCodec& to, std::string_view bytes) {
    if (bytes.empty()) return {};
    return encodeCodePoints(to.encoder.get(),
                            decodeToCodePoints(from.decoder.get(), bytes, from.width));
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) return std::string(gbk);
    return convertWith(gbkCodec(), utf8Codec(), gbk);
}

// Well-formed text, which is nearly all, goes through the tables; iconv
// decides what ill-formed sequences become.
std::string utf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    if (std::optional<std::string> encoded = encodeWellFormedUtf8AsGbk(utf8)) return *encoded;
    return convertWith(utf8Codec(), gbkCodec(), utf8);
}

std::u16string gbkToUtf16(std::string_view gbk) { return decodeGbk(gbk); }

std::string utf16ToGbk(std::u16string_view utf16) { return encodeGbk(utf16); }

std::string convertBytes(std::string_view bytes, const char* fromCharset, const char* toCharset) {
    CharsetCodec from(fromCharset);
    CharsetCodec to(toCharset);
    if (from.decoder.invalid() || to.encoder.invalid()) return {};
    return convertWith(from, to, bytes);
}

std::string utf16BytesToGbk(std::string_view bytes, bool bigEndian) {
    std::u16string units(bytes.size() / 2, u'\0');
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < units.size(); ++i) {
        const unsigned first = byte(2 * i);
        const unsigned second = byte(2 * i + 1);
        units[i] = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    std::string gbk = encodeGbk(units);
    if (bytes.size() % 2 != 0) gbk += '?';
    return gbk;
}
