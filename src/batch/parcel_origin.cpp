/*
 * Finds the city a parcel's earliest step names. The trimmed text inside a leading 【…】 loses any
 * province or region prefix. It is then cut before 市, matched to a known longer city name, or else
 * cut to its first two characters. Positions from gbkFind are read as one past a match's start,
 * with 0 for none.
 */
#include "batch/parcel_origin.h"

#include <algorithm>
#include <vector>

#include "text/charset.h"
#include "text/gbk_text.h"

namespace {

// A city's name is most often two characters; these are longer.
const char* const kLongCities[] = {"乌鲁木齐", "呼和浩特", "鄂尔多斯", "齐齐哈尔", "石家庄",
                                   "哈尔滨",   "连云港",   "张家口",   "秦皇岛",   "马鞍山",
                                   "景德镇",   "攀枝花",   "驻马店",   "平顶山",   "佳木斯",
                                   "牡丹江",   "张家界",   "石嘴山",   "葫芦岛",   "防城港"};

// Provinces named without 省 before a city (浙江杭州转运中心).
const char* const kProvinces[] = {"河北", "山西", "辽宁",   "吉林", "黑龙江", "江苏", "浙江",
                                  "安徽", "福建", "江西",   "山东", "河南",   "湖北", "湖南",
                                  "广东", "海南", "四川",   "贵州", "云南",   "陕西", "甘肃",
                                  "青海", "台湾", "内蒙古", "广西", "西藏",   "宁夏", "新疆"};

// What ends a province's or a region's own name.
const char* const kRegionEnds[] = {"省", "自治区", "特别行政区"};

// Doubled, it is four bytes: two two-byte GBK characters.
constexpr std::size_t kShortCity = 2;  // characters

// Returns the characters of a GBK text, one or two bytes each.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t at = 0; at < text.size();) {
        // A byte of 0x80 or more takes the next byte with it, unless it is the last byte.
        const std::size_t width =
            static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
        found.push_back(text.substr(at, width));
        at += width;
    }
    return found;
}

std::string withoutProvince(const std::string& place) {
    for (const char* end : kRegionEnds) {
        const std::string mark = gbk(end);
        // Keeps the rest after 省, 自治区 or 特别行政区: 浙江省杭州市萧山区 leaves 杭州市萧山区. A mark that ends the text
        // leaves nothing, and the next mark is tried.
        if (const std::size_t at = gbkFind(place, mark); at != 0) {
            std::string rest = place.substr(at - 1 + mark.size());
            if (!rest.empty()) return rest;
        }
    }
    for (const char* province : kProvinces) {
        const std::string name = gbk(province);
        // A province's name followed by at least a city's.
        if (place.size() >= name.size() + 2 * kShortCity && place.rfind(name, 0) == 0)
            return place.substr(name.size());
    }
    return place;
}

std::string cityOf(const std::string& place) {
    // at > 1 skips a 市 at the very start; 杭州市萧山区 gives 杭州.
    if (const std::size_t at = gbkFind(place, gbk("市")); at > 1) return place.substr(0, at - 1);
    for (const char* city : kLongCities) {
        const std::string name = gbk(city);
        if (place.rfind(name, 0) == 0) return name;
    }
    // 杭州转运中心 gives 杭州; a one-character place gives itself.
    const std::vector<std::string> shown = characters(place);
    std::string city;
    for (std::size_t i = 0; i < std::min(kShortCity, shown.size()); ++i) city += shown[i];
    return city;
}

}  // namespace

std::string originCity(const std::string& context) {
    const std::string text = gbkTrim(context);
    const std::string open = gbk("【");
    const std::string close = gbk("】");
    if (text.rfind(open, 0) != 0) return {};
    const std::size_t end = gbkFind(text, close, open.size() + 1);
    if (end == 0) return {};
    // 【杭州市】 gives 杭州市 here, then 杭州.
    const std::string place = gbkTrim(text.substr(open.size(), end - 1 - open.size()));
    if (place.empty()) return {};
    return cityOf(withoutProvince(place));
}
