// Feeds arbitrary bytes to the reader of pickup codes, places and couriers'
// phones. An input with a NUL is a parcel of two steps, the newer first.
// Beyond not crashing:
// - what a well-formed step gives is written in it; a code is 4 to 16 letters, digits
//   and hyphens with a digit, a place holds a place word, a phone is digits
//   with at most one hyphen;
// - a parcel's code is the code of one of its steps, and none when its
//   newest step says the parcel was taken out;
// - the texts shown are empty without a code, and a notice ends with its
//   step.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/pickup_info.h"
#include "core/pickup_text.h"
#include "fuzz_support.h"
#include "text/gbk_codec.h"

namespace {

bool isCodeCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// Compares characters, not bytes: iconv reads 0x80 as one character (€).
bool holdsPlaceWord(const std::string& place) {
    static const std::u16string words[] = {u"驿站",   u"快递柜", u"丰巢",
                                           u"自提点", u"代收点", u"快递超市"};
    const std::u16string text = decodeGbk(place);
    return std::any_of(std::begin(words), std::end(words), [&](const std::u16string& word) {
        return text.find(word) != std::u16string::npos;
    });
}

bool writtenIn(std::string_view step, const std::string& part) {
    return decodeGbk(step).find(decodeGbk(part)) != std::u16string::npos;
}

// Ill-formed bytes come back from the reader as replacement characters.
bool isWellFormed(std::string_view step) { return encodeGbk(decodeGbk(step)) == step; }

void checkStep(std::string_view step, const PickupInfo& read) {
    const std::string& code = read.code;
    const bool wellFormed = isWellFormed(step);
    require(code.empty() || !wellFormed || writtenIn(step, code), "a code is written in its step");
    require(code.empty() || (code.size() >= 4 && code.size() <= 16), "a code is 4 to 16 long");
    require(std::all_of(code.begin(), code.end(), isCodeCharacter),
            "a code is letters, digits and hyphens");
    require(code.empty() ||
                std::any_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }),
            "a code holds a digit");
    require(read.place.empty() || holdsPlaceWord(read.place), "a place holds a place word");
    require(read.place.empty() || !wellFormed || writtenIn(step, read.place),
            "a place is written in its step");
    const std::string& phone = read.courierPhone;
    require(phone.empty() || !wellFormed || writtenIn(step, phone),
            "a phone is written in its step");
    require(std::all_of(phone.begin(), phone.end(),
                        [](char c) { return (c >= '0' && c <= '9') || c == '-'; }) &&
                std::count(phone.begin(), phone.end(), '-') <= 1,
            "a phone is digits with at most one hyphen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [newer, older] = splitAtNul(fuzzText(data, size));
    const PickupInfo newerRead = readStepPickupInfo(newer);
    const PickupInfo olderRead = readStepPickupInfo(older);
    checkStep(newer, newerRead);
    checkStep(older, olderRead);

    TrackResult steps;
    steps.times = {"", ""};
    steps.contexts = {std::string(newer), std::string(older)};
    const PickupInfo parcel = readParcelPickupInfo(steps);
    require(parcel.code.empty() || parcel.code == newerRead.code || parcel.code == olderRead.code,
            "a parcel's code is one of its steps' codes");
    require(!saysTakenOut(newer) || parcel.code.empty(), "a parcel taken out has no code");
    require(parcel.place.empty() || !parcel.code.empty(), "no code, no place");

    require(pickupColumnText(parcel).empty() == parcel.code.empty(),
            "the column shows a code or nothing");
    require(pickupSummarySuffix(parcel).empty() == parcel.code.empty(),
            "the summary shows a code or nothing");
    const std::string step(newer);
    const std::string notice = pickupNoticeText(step);
    require(notice.size() >= step.size() &&
                notice.compare(notice.size() - step.size(), step.size(), step) == 0,
            "a notice ends with its step");
    return 0;
}
